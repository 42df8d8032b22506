// Browsers over the desktop's web engine: each is a web view in a window of its own that is placed
// inside the host's X window, and its loads, navigations, pop-ups, context menus, credential
// requests and page scripts become the client's notifications. The page side of the process
// messages (running a script, the names page scripts call the host by) is done here through the
// web engine's script interface. Everything runs in GLib's default main context, which the host
// runs inside its own waits.

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "web_framework/framework_internal.h"

namespace {

// Guards the life of the whole library: cef_initialize sets it once GTK and s_context are ready,
// browsers are made only while it is true, and cef_shutdown clears it after closing them. From
// there control runs from the web engine's signals through Browser's static handlers to the
// client, and back through the Frame, Host and Request wrappers. These statics have no lock, so
// all of it belongs on the one thread that runs GTK.
bool s_initialized = false;
// Made by cef_initialize and dropped by cef_shutdown. A browser without an opener is built on it,
// so it must exist before the first Browser does.
WebKitWebContext* s_context = nullptr;
// Counts up from 1 and is not wound back when a browser closes, so a late message cannot be taken
// for one of a newer browser. Pop-ups draw from the same counter.
int32_t s_nextIdentifier = 1;

class Browser;
std::vector<Browser*> s_browsers; // every browser not yet closed, one reference each

// The main frame is the only frame the web view's owner sees.
constexpr int64_t kMainFrameIdentifier = 1;

// Takes null as an empty text, since several of the engine's getters answer null when there is
// nothing to tell, such as the address of a view that has loaded nothing.
std::u16string ToText(const char* text)
{
    return ZtFwUtf16(text != nullptr ? text : "");
}

// A network error of the web engine as the framework's code: -3 for a load that was cancelled
// (another load replaced it), -302 for an address the engine cannot show, -105 for a host that
// does not resolve, -102 for a refused connection, -2 for any other failure.
int32_t ErrorCode(const GError* error)
{
    if (error == nullptr) return -2;
    // Error codes are numbered separately within each domain, so the same number means different
    // things in two domains. The domain has to be matched before the code is looked at.
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        if (error->code == WEBKIT_NETWORK_ERROR_CANCELLED) return kZtFwErrorAborted;
        if (error->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) return kZtFwErrorUnknownUrlScheme;
    }
    if (error->domain == WEBKIT_POLICY_ERROR) {
        if (error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
            return kZtFwErrorAborted;
        if (error->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) return kZtFwErrorUnknownUrlScheme;
    }
    if (error->domain == G_RESOLVER_ERROR) return -105;
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CONNECTION_REFUSED) return -102;
    return -2;
}

// The schemes the web engine loads itself; any other address is handed back as unsupported.
bool IsLoadableScheme(const char* uri)
{
    static const char* const kSchemes[] = {"http", "https", "file", "data", "about", "blob"};
    char* scheme = g_uri_parse_scheme(uri != nullptr ? uri : "");
    bool loadable = false;
    for (const char* known : kSchemes)
        if (scheme != nullptr && g_ascii_strcasecmp(scheme, known) == 0) loadable = true;
    g_free(scheme);
    return loadable;
}

// Quotes a text as a JavaScript string.
std::string ScriptString(const std::string& text)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            g_snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += char(c);
        }
    }
    // Line and paragraph separators end a string in older script engines.
    std::string result;
    // This second pass looks for three-byte UTF-8 sequences, which the first pass leaves whole. On
    // a match it skips 2 bytes and the loop's own step skips the third.
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (i + 2 < quoted.size() && quoted.compare(i, 3, "\xE2\x80\xA8") == 0) {
            result += "\\u2028";
            i += 2;
        } else if (i + 2 < quoted.size() && quoted.compare(i, 3, "\xE2\x80\xA9") == 0) {
            result += "\\u2029";
            i += 2;
        } else {
            result += quoted[i];
        }
    }
    return result + "\"";
}

// A page value as a framework value: numbers that are whole and fit 32 bits are integers; arrays
// are lists and other objects dictionaries; null, undefined and functions are null values. Deep
// nesting (a value that holds itself) ends in null values too.
void StoreValue(JSCValue* value, ZtFwListValue* list, size_t index, ZtFwDictionaryValue* dictionary,
                const ZtFwString* key, int depth);

// Turns a script array into a new list that the caller owns. It and StoreValue call each other,
// one depth further for each level of nesting.
ZtFwListValue* ListOf(JSCValue* array, int depth)
{
    ZtFwListValue* list = ZtFwNewList();
    JSCValue* length_value = jsc_value_object_get_property(array, "length");
    int32_t length = jsc_value_to_int32(length_value);
    g_object_unref(length_value);
    // The list gets its full size first, so that each index written below already exists. A
    // negative length counts as 0, and the loop then does nothing.
    list->SetSize(size_t(length > 0 ? length : 0));
    for (int32_t i = 0; i < length; ++i) {
        JSCValue* element = jsc_value_object_get_property_at_index(array, guint(i));
        StoreValue(element, list, size_t(i), nullptr, nullptr, depth + 1);
        g_object_unref(element);
    }
    return list;
}

// Turns a script object's enumerable properties into a new dictionary that the caller owns. The
// name array is null when there are none, which the loop and g_strfreev both accept.
ZtFwDictionaryValue* DictionaryOf(JSCValue* object, int depth)
{
    ZtFwDictionaryValue* dictionary = ZtFwNewDictionary();
    gchar** names = jsc_value_object_enumerate_properties(object);
    for (gchar** name = names; name != nullptr && *name != nullptr; ++name) {
        JSCValue* property = jsc_value_object_get_property(object, *name);
        std::u16string key = ToText(*name);
        ZtFwString borrowed = ZtFwBorrow(key);
        StoreValue(property, nullptr, 0, dictionary, &borrowed, depth + 1);
        g_object_unref(property);
    }
    g_strfreev(names);
    return dictionary;
}

// Exactly one target is in use: with a list the value goes to index, otherwise to key in the
// dictionary, and the other arguments are ignored. The order of the tests matters, because
// functions and arrays are objects too and would end up as dictionaries if the object test came
// first.
void StoreValue(JSCValue* value, ZtFwListValue* list, size_t index, ZtFwDictionaryValue* dictionary,
                const ZtFwString* key, int depth)
{
    auto store = [&](auto&& into_list, auto&& into_dictionary) {
        if (list != nullptr)
            into_list();
        else
            into_dictionary();
    };
    // The limit is what ends an array that contains itself. Arguments of a page call start at
    // depth 1, so values down to depth 32 are converted and anything at depth 33 becomes null.
    if (depth > 32 || jsc_value_is_null(value) || jsc_value_is_undefined(value) ||
        jsc_value_is_function(value)) {
        store([&] { list->SetNull(index); }, [&] { dictionary->SetNull(key); });
    } else if (jsc_value_is_boolean(value)) {
        bool flag = jsc_value_to_boolean(value);
        store([&] { list->SetBool(index, flag); }, [&] { dictionary->SetBool(key, flag); });
    } else if (jsc_value_is_number(value)) {
        double number = jsc_value_to_double(value);
        // The range is tested before the cast because converting a double that does not fit is
        // undefined. So 3.0 is stored as the integer 3, while 3.5 and 2147483648 stay doubles. NaN
        // fails the first comparison and infinity the range, so both stay doubles as well.
        if (std::floor(number) == number && number >= -2147483648.0 && number <= 2147483647.0)
            store([&] { list->SetInt(index, int32_t(number)); },
                  [&] { dictionary->SetInt(key, int32_t(number)); });
        else
            store([&] { list->SetDouble(index, number); }, [&] { dictionary->SetDouble(key, number); });
    } else if (jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        std::u16string converted = ToText(text);
        g_free(text);
        ZtFwString borrowed = ZtFwBorrow(converted);
        store([&] { list->SetString(index, &borrowed); }, [&] { dictionary->SetString(key, &borrowed); });
    } else if (jsc_value_is_array(value)) {
        ZtFwRef<ZtFwListValue> inner(ListOf(value, depth));
        store([&] { list->SetList(index, inner.Get()); }, [&] { dictionary->SetList(key, inner.Get()); });
    } else if (jsc_value_is_object(value)) {
        ZtFwRef<ZtFwDictionaryValue> inner(DictionaryOf(value, depth));
        store([&] { list->SetDictionary(index, inner.Get()); },
              [&] { dictionary->SetDictionary(key, inner.Get()); });
    } else {
        store([&] { list->SetNull(index); }, [&] { dictionary->SetNull(key); });
    }
}

// A thin handle on the browser's page. GetMainFrame makes a new one for each call, so two handles
// on the same page differ as pointers and agree only in their identifier. Each holds a reference
// to the browser, which may be closed while the handle lives on.
class Frame final : public ZtFwCounted<ZtFwFrame>
{
public:
    explicit Frame(Browser* browser);
    ~Frame() override;
    void LoadUrl(const ZtFwString* url) override;
    void LoadString(const ZtFwString* text, const ZtFwString* url) override;
    void GetSource(ZtFwStringVisitor* visitor) override;
    ZtFwStringUserFree GetUrl() override;
    int64_t GetIdentifier() override { return kMainFrameIdentifier; }
    bool IsMain() override { return true; }

private:
    Browser* m_browser;
};

// The window side of a browser, made anew by each GetHost call. It keeps no state beyond its
// reference to the browser, to which it passes the calls.
class Host final : public ZtFwCounted<ZtFwBrowserHost>
{
public:
    explicit Host(Browser* browser);
    ~Host() override;
    void CloseBrowser(bool force) override;
    unsigned long GetWindowHandle() override;
    void SetPlacement(unsigned long parent_window, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                      int32_t clip_height, int32_t view_x, int32_t view_y, int32_t view_width,
                      int32_t view_height, bool visible) override;

private:
    Browser* m_browser;
};

// Wraps one navigation's request while the client is asked about it. It needs the browser as well
// as the request because the user agent lives in the view's settings, not in the request's
// headers.
class Request final : public ZtFwCounted<ZtFwRequest>
{
public:
    Request(Browser* browser, WebKitURIRequest* request);
    ~Request() override;
    ZtFwStringUserFree GetUrl() override
    {
        return ZtFwUserFree(ToText(webkit_uri_request_get_uri(m_request)));
    }
    void GetHeaderMap(ZtFwStringMultimap headers) override;
    void SetHeaderMap(ZtFwStringMultimap headers) override;

private:
    Browser* m_browser;
    WebKitURIRequest* m_request;
};

// Works on the engine's own menu, not on a copy. That is why OnContextMenu can count the menu's
// items after the client returns and see what Clear did.
class MenuModel final : public ZtFwCounted<ZtFwContextMenuModel>
{
public:
    explicit MenuModel(WebKitContextMenu* menu) : m_menu(WEBKIT_CONTEXT_MENU(g_object_ref(menu))) {}
    ~MenuModel() override { g_object_unref(m_menu); }
    bool Clear() override
    {
        webkit_context_menu_remove_all(m_menu);
        return true;
    }
    size_t GetCount() override { return webkit_context_menu_get_n_items(m_menu); }

private:
    WebKitContextMenu* m_menu;
};

// Answers one credential request exactly once: by Continue, by Cancel, or by the destructor.
// m_answered makes later answers do nothing, so a client may keep the callback, reply long after
// GetAuthCredentials returned and then simply release it.
class AuthCallback final : public ZtFwCounted<ZtFwAuthCallback>
{
public:
    explicit AuthCallback(WebKitAuthenticationRequest* request)
        : m_request(WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request)))
    {}
    ~AuthCallback() override
    {
        // A request nobody answered is refused, so the page does not wait for ever.
        if (!m_answered) webkit_authentication_request_cancel(m_request);
        g_object_unref(m_request);
    }
    void Continue(const ZtFwString* user_name, const ZtFwString* password) override
    {
        if (m_answered) return;
        m_answered = true;
        WebKitCredential* credential =
            webkit_credential_new(ZtFwUtf8(user_name).c_str(), ZtFwUtf8(password).c_str(),
                                  WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
        webkit_authentication_request_authenticate(m_request, credential);
        webkit_credential_free(credential);
    }
    void Cancel() override
    {
        if (m_answered) return;
        m_answered = true;
        webkit_authentication_request_cancel(m_request);
    }

private:
    WebKitAuthenticationRequest* m_request;
    bool m_answered = false;
};

// Joins one web view, its script manager and its window to one client. The signal handlers get a
// plain pointer to this object, so Close must disconnect them before the last reference can go.
// The object outlives its closing while frames, hosts, requests or pending callbacks still hold
// references, which is why the public methods test m_closed first.
class Browser final : public ZtFwCounted<ZtFwBrowser>
{
public:
    Browser(ZtFwClient* client, WebKitWebView* related)
        : m_identifier(s_nextIdentifier++), m_client(client), m_manager(webkit_user_content_manager_new())
    {
        m_client->AddRef();
        // A pop-up shares its opener's web process and context.
        m_view =
            WEBKIT_WEB_VIEW(related != nullptr ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                              "user-content-manager", m_manager, nullptr)
                                               : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", s_context,
                                                              "user-content-manager", m_manager, nullptr));
        // A new widget's reference is floating and the first container would take it. Sinking it
        // here gives the browser a reference of its own, so m_view stays a valid object after
        // FinishClose destroys the window, until the destructor.
        g_object_ref_sink(m_view);
        WebKitSettings* settings = webkit_web_view_get_settings(m_view);
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        // A script may open a window without a user's click, so OnBeforePopup is the place where
        // the client can stop one.
        webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
        // Read before anything can change it, so that ApplyUserAgent can go back to it.
        m_defaultUserAgent = webkit_settings_get_user_agent(settings);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(m_view, "create", G_CALLBACK(OnCreate), this);
        g_signal_connect(m_view, "ready-to-show", G_CALLBACK(OnReadyToShow), this);
        g_signal_connect(m_view, "close", G_CALLBACK(OnCloseRequest), this);
        g_signal_connect(m_view, "context-menu", G_CALLBACK(OnContextMenu), this);
        g_signal_connect(m_view, "authenticate", G_CALLBACK(OnAuthenticate), this);
        g_signal_connect(m_view, "drag-motion", G_CALLBACK(OnDragMotion), this);
        g_signal_connect(m_view, "drag-drop", G_CALLBACK(OnDragDrop), this);
        // Connected without a detail, so this one handler receives the messages of each registered
        // name, including names that SetHandlers adds later.
        g_signal_connect(m_manager, "script-message-received", G_CALLBACK(OnScriptMessage), this);
        s_browsers.push_back(this);
    }

    ~Browser() override
    {
        g_object_unref(m_view);
        g_object_unref(m_manager);
        m_client->Release();
    }

    // Builds the window: embedded in the parent X window when one is given, else a window of the
    // desktop's own (a pop-up).
    void MakeWindow(const ZtFwWindowInfo* info)
    {
        m_embedded = info != nullptr && info->parent_window != 0;
        // A GTK_WINDOW_POPUP window is left alone by the window manager: no frame, no placement of
        // its own. That suits a window about to become a child of another program window.
        m_window = gtk_window_new(m_embedded ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
        // Keeps m_window valid across gtk_widget_destroy, which drops GTK's own reference.
        // FinishClose gives this one back.
        g_object_ref_sink(m_window);
        // A layout lets its child be larger than the window and sit at a negative offset.
        // SetPlacement relies on this to show only the clipped part of the view.
        m_layout = gtk_layout_new(nullptr, nullptr);
        gtk_container_add(GTK_CONTAINER(m_window), m_layout);
        gtk_layout_put(GTK_LAYOUT(m_layout), GTK_WIDGET(m_view), 0, 0);
        gtk_widget_show(GTK_WIDGET(m_view));
        gtk_widget_show(m_layout);
        g_signal_connect(m_window, "button-press-event", G_CALLBACK(OnWindowPressed), this);
        if (!m_embedded) {
            gtk_window_set_default_size(GTK_WINDOW(m_window), 800, 600);
            g_signal_connect(m_window, "size-allocate", G_CALLBACK(OnWindowAllocated), this);
            g_signal_connect(m_window, "delete-event", G_CALLBACK(OnWindowDelete), this);
            return;
        }
        // Creates the X window without showing it. SetPlacement reparents that window and could
        // not do so earlier.
        gtk_widget_realize(m_window);
        SetPlacement(info->parent_window, info->x, info->y, info->width, info->height, info->x, info->y,
                     info->width, info->height, true);
    }

    ZtFwBrowserHost* GetHost() override { return new Host(this); }
    void GoBack() override
    {
        if (!m_closed) webkit_web_view_go_back(m_view);
    }
    void GoForward() override
    {
        if (!m_closed) webkit_web_view_go_forward(m_view);
    }
    ZtFwFrame* GetMainFrame() override { return new Frame(this); }
    int32_t GetIdentifier() override { return m_identifier; }

    // Acts as the page side for the two messages it knows and answers false for anything else: a
    // closed browser, another target process, an unknown name or an argument of the wrong type.
    // True means the work was handed over, not that a script succeeded.
    bool SendProcessMessage(int32_t target_process, ZtFwProcessMessage* message) override
    {
        if (m_closed || target_process != kZtFwProcessRenderer || message == nullptr) return false;
        ZtFwStringUserFree name_string = message->GetName();
        std::string name = ZtFwUtf8(name_string);
        FreeUserString(name_string);
        ZtFwRef<ZtFwListValue> arguments(message->GetArgumentList());
        // Both names are compared letter by letter, and they differ in their first part
        // ("cefbrowser_" here, "cebrowser_" below). A sender must use them exactly as they stand.
        if (name == "cefbrowser_request_execute_script") {
            if (arguments->GetType(0) != kZtFwValueString) return false;
            ZtFwStringUserFree script = arguments->GetString(0);
            std::string text = ZtFwUtf8(script);
            FreeUserString(script);
            // The script finishes later, perhaps after the browser was closed. This reference
            // keeps the object alive until OnScriptFinished releases it.
            AddRef();
            webkit_web_view_evaluate_javascript(m_view, text.c_str(), gssize(text.size()), nullptr, nullptr,
                                                nullptr, OnScriptFinished, this);
            return true;
        }
        if (name == "cebrowser_request_set_js_handler_list") {
            if (arguments->GetType(0) != kZtFwValueList) return false;
            ZtFwRef<ZtFwListValue> names(arguments->GetList(0));
            std::vector<std::string> handlers;
            for (size_t i = 0; i < names->GetSize(); ++i) {
                ZtFwStringUserFree entry = names->GetString(i);
                if (entry != nullptr) handlers.push_back(ZtFwUtf8(entry));
                FreeUserString(entry);
            }
            SetHandlers(handlers);
            return true;
        }
        return false;
    }

    // Shuts the view off from the client at once and leaves the rest to FinishClose. A second call
    // does nothing, so the page, the host, the user and an opener can all ask for it in any order.
    void Close()
    {
        if (m_closed) return;
        // Set before anything else, so that a call coming back in during the steps below returns
        // at the top.
        m_closed = true;
        g_signal_handlers_disconnect_by_data(m_view, this);
        g_signal_handlers_disconnect_by_data(m_manager, this);
        if (m_window != nullptr) {
            g_signal_handlers_disconnect_by_data(m_window, this);
            gtk_widget_hide(m_window);
            // Out of the host's window at once: the host may destroy its window before the
            // engine's view goes.
            if (m_embedded && gtk_widget_get_realized(m_window))
                gdk_window_reparent(gtk_widget_get_window(m_window),
                                    gdk_screen_get_root_window(gtk_widget_get_screen(m_window)), 0, 0);
        }
        webkit_web_view_stop_loading(m_view);
        // The windows it opened have nobody to close them after it.
        for (Browser* popup : m_popups)
            popup->Close();
        // The client hears of it after this turn, as it would of any close.
        AddRef();
        g_idle_add(FinishClose, this);
    }

    // Places an embedded browser, with both rectangles given in the parent's coordinates. The clip
    // rectangle becomes the window and the view rectangle the page within it. Pop-ups ignore the
    // call, since the user moves those.
    void SetPlacement(unsigned long parent_window, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                      int32_t clip_height, int32_t view_x, int32_t view_y, int32_t view_width,
                      int32_t view_height, bool visible)
    {
        if (m_closed || m_window == nullptr || !m_embedded) return;
        // m_parentWindow starts at 0, so the first real parent always leads to a reparent, and
        // later calls with the same parent skip it. It is updated only on success; if the parent
        // no longer exists, the next call tries again.
        if (parent_window != 0 && parent_window != m_parentWindow) {
            GdkDisplay* display = gtk_widget_get_display(m_window);
            GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, Window(parent_window));
            if (parent != nullptr) {
                gdk_window_reparent(gtk_widget_get_window(m_window), parent, clip_x, clip_y);
                g_object_unref(parent);
                m_parentWindow = parent_window;
            }
        }
        if (!visible || parent_window == 0 || clip_width <= 0 || clip_height <= 0) {
            gtk_widget_hide(m_window);
            return;
        }
        // The minimum of 1 matters because GTK reads a size of -1 as "use the natural size".
        gtk_widget_set_size_request(GTK_WIDGET(m_view), view_width > 0 ? view_width : 1,
                                    view_height > 0 ? view_height : 1);
        // Turns the view's position into one relative to the clip. With the clip at (10, 20) and
        // the view at (10, -30) the result is (0, -50): the page's top 50 pixels lie above the
        // window and are not seen. Equal rectangles, as MakeWindow passes, give (0, 0).
        gtk_layout_move(GTK_LAYOUT(m_layout), GTK_WIDGET(m_view), view_x - clip_x, view_y - clip_y);
        gtk_window_move(GTK_WINDOW(m_window), clip_x, clip_y);
        gtk_window_resize(GTK_WINDOW(m_window), clip_width, clip_height);
        GdkWindow* window = gtk_widget_get_window(m_window);
        // GTK carries out a window's resize in a later layout pass. This call moves and sizes the
        // X window right away.
        if (window != nullptr) gdk_window_move_resize(window, clip_x, clip_y, clip_width, clip_height);
        gtk_widget_show(m_window);
    }

    // Answers 0 while there is no X window to name: before a pop-up is first shown and after
    // FinishClose.
    unsigned long WindowHandle()
    {
        if (m_window == nullptr || !gtk_widget_get_realized(m_window)) return 0;
        return gdk_x11_window_get_xid(gtk_widget_get_window(m_window));
    }

    WebKitWebView* View() { return m_view; }
    bool IsClosed() const { return m_closed; }

    // The user agent header the client asks for becomes the view's user agent for this load on.
    void ApplyUserAgent(const std::string& user_agent)
    {
        WebKitSettings* settings = webkit_web_view_get_settings(m_view);
        const char* wanted = user_agent.empty() ? m_defaultUserAgent.c_str() : user_agent.c_str();
        if (g_strcmp0(webkit_settings_get_user_agent(settings), wanted) != 0)
            webkit_settings_set_user_agent(settings, wanted);
    }
    std::string CurrentUserAgent()
    {
        return webkit_settings_get_user_agent(webkit_web_view_get_settings(m_view));
    }

    // Puts OnAfterCreated off to the next turn, so that the creating call has returned before the
    // client hears of the browser. The reference covers the wait. A browser closed in the meantime
    // is not announced.
    void Created()
    {
        AddRef();
        g_idle_add(
            [](gpointer data) -> gboolean {
                Browser* browser = static_cast<Browser*>(data);
                if (!browser->m_closed) browser->m_client->OnAfterCreated(browser);
                browser->Release();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    ZtFwClient* Client() { return m_client; }

private:
    static void FreeUserString(ZtFwStringUserFree string)
    {
        if (string == nullptr) return;
        if (string->dtor != nullptr && string->str != nullptr) string->dtor(string->str);
        delete string;
    }

    // Replaces the whole set of names, so an empty list removes them all. The names are registered
    // with the engine first, and only those it accepted go into the script.
    void SetHandlers(const std::vector<std::string>& handlers)
    {
        for (const std::string& name : m_handlers)
            webkit_user_content_manager_unregister_script_message_handler(m_manager, name.c_str());
        m_handlers.clear();
        std::string names;
        for (const std::string& name : handlers) {
            if (name.empty()) continue; // a page cannot call a handler without a name
            // Registration fails for a name that is already taken, so a name listed twice is
            // entered once.
            if (!webkit_user_content_manager_register_script_message_handler(m_manager, name.c_str()))
                continue;
            m_handlers.push_back(name);
            if (!names.empty()) names += ',';
            names += ScriptString(name);
        }
        // Each name becomes a function of the page's window that hands its arguments to the host.
        std::string script =
            "(function(){var n=[" + names +
            "];n.forEach(function(k){window[k]=function(){"
            "window.webkit.messageHandlers[k].postMessage(Array.prototype.slice.call(arguments));"
            "};});})();";
        // Without this, scripts from earlier calls would keep running in each new document and
        // define the old names again.
        webkit_user_content_manager_remove_all_scripts(m_manager);
        WebKitUserScript* user_script =
            webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(m_manager, user_script);
        webkit_user_script_unref(user_script);
        // The document already shown learns the names too.
        webkit_web_view_evaluate_javascript(m_view, script.c_str(), gssize(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }

    // Second half of Close, run once from the main context. Two references are held on entry, the
    // list's and the one Close took, so the object survives the client's callbacks.
    static gboolean FinishClose(gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        browser->m_client->DoClose(browser);
        if (browser->m_window != nullptr) {
            gtk_widget_destroy(browser->m_window);
            g_object_unref(browser->m_window);
            // Makes WindowHandle answer 0 from here on, including when the client asks for it in
            // OnBeforeClose.
            browser->m_window = nullptr;
        }
        browser->m_client->OnBeforeClose(browser);
        // Drops only the opener's references. A pop-up's entry in s_browsers is released by its
        // own FinishClose.
        for (Browser* popup : browser->m_popups)
            popup->Release();
        browser->m_popups.clear();
        // Taking the browser off the list is what lets the waiting loop in cef_shutdown end.
        for (auto it = s_browsers.begin(); it != s_browsers.end(); ++it) {
            if (*it == browser) {
                s_browsers.erase(it);
                browser->Release();
                break;
            }
        }
        // May delete the browser, so nothing may touch it after this line.
        browser->Release();
        return G_SOURCE_REMOVE;
    }

    // Sends the script's outcome as a message with a success flag at index 0 and the value or
    // error text at index 1. A script ending in 42 answers (true, 42), one ending in 3.5 answers
    // (true, "3.5"), and one that throws answers (false, text).
    static void OnScriptFinished(GObject* source, GAsyncResult* result, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        ZtFwRef<ZtFwProcessMessage> message(ZtFwNewProcessMessage(u"cefbrowser_result"));
        ZtFwRef<ZtFwListValue> arguments(message->GetArgumentList());
        if (value == nullptr) {
            // A script that threw answers a failure with the exception's text.
            std::u16string text = ToText(error != nullptr ? error->message : "");
            ZtFwString borrowed = ZtFwBorrow(text);
            arguments->SetBool(0, false);
            arguments->SetString(1, &borrowed);
        } else if (jsc_value_is_number(value) &&
                   std::floor(jsc_value_to_double(value)) == jsc_value_to_double(value) &&
                   std::fabs(jsc_value_to_double(value)) <= 2147483647.0) {
            arguments->SetBool(0, true);
            arguments->SetInt(1, jsc_value_to_int32(value));
        } else {
            // Any other value answers its text; undefined and null answer an empty text.
            gchar* text = jsc_value_is_undefined(value) || jsc_value_is_null(value)
                              ? g_strdup("")
                              : jsc_value_to_string(value);
            std::u16string converted = ToText(text);
            g_free(text);
            ZtFwString borrowed = ZtFwBorrow(converted);
            arguments->SetBool(0, true);
            arguments->SetString(1, &borrowed);
        }
        if (value != nullptr) g_object_unref(value);
        if (error != nullptr) g_error_free(error);
        // A closed browser's client gets no answer, but the reference taken by SendProcessMessage
        // must be given back in either case.
        if (!browser->m_closed)
            browser->m_client->OnProcessMessageReceived(browser, kZtFwProcessRenderer, message.Get());
        browser->Release();
    }

    // Forwards a page's call of a registered name as a message with the name at index 0 and the
    // list of arguments at index 1. A value that a page posts directly and that is not an array is
    // dropped.
    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        // The handler's name is the signal's detail, which the message itself does not carry.
        GSignalInvocationHint* hint = g_signal_get_invocation_hint(browser->m_manager);
        const char* name = hint != nullptr && hint->detail != 0 ? g_quark_to_string(hint->detail) : nullptr;
        if (name == nullptr || !jsc_value_is_array(value)) return;
        ZtFwRef<ZtFwProcessMessage> message(ZtFwNewProcessMessage(u"cefbrowser_js_handler"));
        ZtFwRef<ZtFwListValue> arguments(message->GetArgumentList());
        std::u16string handler = ToText(name);
        ZtFwString borrowed = ZtFwBorrow(handler);
        arguments->SetString(0, &borrowed);
        ZtFwRef<ZtFwListValue> call_arguments(ListOf(value, 0));
        arguments->SetList(1, call_arguments.Get());
        browser->m_client->OnProcessMessageReceived(browser, kZtFwProcessRenderer, message.Get());
    }

    // Pairs OnLoadStart with OnLoadEnd by means of m_started. A load that is cancelled before it
    // commits also reaches the finished state, but with m_started false, so no end is sent for it.
    // The 200 is a fixed value and is not read from the server's answer.
    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        ZtFwRef<ZtFwFrame> frame(browser->GetMainFrame());
        if (event == WEBKIT_LOAD_STARTED) {
            browser->m_started = false;
        } else if (event == WEBKIT_LOAD_COMMITTED) {
            browser->m_started = true;
            browser->m_client->OnLoadStart(browser, frame.Get());
        } else if (event == WEBKIT_LOAD_FINISHED && browser->m_started) {
            browser->m_started = false;
            browser->m_client->OnLoadEnd(browser, frame.Get(), 200);
        }
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        browser->ReportFailure(ErrorCode(error), error != nullptr ? error->message : "", uri);
        // No error page of the engine's own: the host shows what it wants.
        return TRUE;
    }

    // A failed load shows as the framework's error page would: the error, then that page's start,
    // and its end when the engine finishes. An aborted load only reports the error.
    void ReportFailure(int32_t code, const char* text, const char* uri)
    {
        ZtFwRef<ZtFwFrame> frame(GetMainFrame());
        std::u16string error_text = ToText(text), failed = ToText(uri);
        ZtFwString error_string = ZtFwBorrow(error_text), failed_string = ZtFwBorrow(failed);
        m_client->OnLoadError(this, frame.Get(), code, &error_string, &failed_string);
        // If the page had already started, its OnLoadEnd is still to come from the finished event
        // and a second start would break the pairing. Otherwise m_started is set here so that the
        // same event sends the matching end.
        if (code == kZtFwErrorAborted || m_started) return;
        m_started = true;
        m_client->OnLoadStart(this, frame.Get());
    }

    // Asks the client about each navigation and gives the engine its answer before returning.
    // Other decisions, such as new windows and responses, get FALSE, which leaves them to the
    // engine's default.
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* uri_request = webkit_navigation_action_get_request(action);
        const char* uri = webkit_uri_request_get_uri(uri_request);
        ZtFwRef<ZtFwFrame> frame(browser->GetMainFrame());
        ZtFwRef<ZtFwRequest> request(new Request(browser, uri_request));
        // The client is asked before the scheme is checked, so it can take over an address the
        // engine could not load. True from the client means that it has dealt with the navigation
        // and nothing loads.
        if (browser->m_client->OnBeforeBrowse(browser, frame.Get(), request.Get(),
                                              webkit_navigation_action_is_redirect(action))) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (!IsLoadableScheme(uri)) {
            webkit_policy_decision_ignore(decision);
            // Clearing the flag first makes ReportFailure send a start even if an earlier page was
            // still loading. Clearing it again afterwards stops a later finished event from
            // sending a second end, since the end is sent right here. The client thus sees error,
            // start and end in one go, with status 0.
            browser->m_started = false;
            browser->ReportFailure(kZtFwErrorUnknownUrlScheme, "The address's scheme is not supported", uri);
            browser->m_started = false;
            browser->m_client->OnLoadEnd(browser, frame.Get(), 0);
            return TRUE;
        }
        // The client may set a user agent through the request here. That takes effect on the
        // view's settings and so must come before the engine is told to go on.
        if (browser->m_client->OnBeforeResourceLoad(browser, frame.Get(), request.Get())) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }

    // Answers a page's wish for a new window. Null blocks it; otherwise the engine loads the
    // target into the returned view by itself, so no load is started here.
    static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        std::u16string target = ToText(webkit_uri_request_get_uri(request));
        ZtFwString target_string = ZtFwBorrow(target);
        ZtFwRef<ZtFwFrame> frame(browser->GetMainFrame());
        if (browser->m_client->OnBeforePopup(browser, frame.Get(), &target_string)) return nullptr;
        // The pop-up shares the opener's client, as the framework's pop-ups do.
        Browser* popup = new Browser(browser->m_client, view); // the list of open browsers keeps it
        // A second reference, for m_popups. It keeps the pointer valid for the opener's Close even
        // if the pop-up has been closed long before.
        popup->AddRef();
        browser->m_popups.push_back(popup);
        popup->MakeWindow(nullptr);
        popup->Created();
        return GTK_WIDGET(popup->m_view);
    }

    static void OnReadyToShow(WebKitWebView*, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        if (browser->m_window != nullptr && !browser->m_embedded) gtk_widget_show_all(browser->m_window);
    }

    static void OnCloseRequest(WebKitWebView*, gpointer data) { static_cast<Browser*>(data)->Close(); }

    static gboolean OnWindowDelete(GtkWidget*, GdkEvent*, gpointer data)
    {
        static_cast<Browser*>(data)->Close();
        // TRUE stops GTK from destroying the window itself, which FinishClose still has to do.
        return TRUE;
    }

    // A layout does not stretch its child, so the view is given the window's new size by hand.
    static void OnWindowAllocated(GtkWidget*, GdkRectangle* allocation, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        gtk_widget_set_size_request(GTK_WIDGET(browser->m_view), allocation->width, allocation->height);
    }

    // A press in the embedded view takes the keyboard, as a click into any child window does.
    static gboolean OnWindowPressed(GtkWidget* widget, GdkEventButton* event, gpointer)
    {
        GdkWindow* window = gtk_widget_get_window(widget);
        if (window != nullptr) gdk_window_focus(window, event->time);
        return FALSE;
    }

    static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                  gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        ZtFwRef<ZtFwFrame> frame(browser->GetMainFrame());
        ZtFwRef<ZtFwContextMenuModel> model(new MenuModel(menu));
        browser->m_client->OnBeforeContextMenu(browser, frame.Get(), model.Get());
        // An emptied menu is not shown.
        return webkit_context_menu_get_n_items(menu) == 0;
    }

    // A drag the client refuses is told no drop can happen here, and a drop is not taken.
    static gboolean OnDragMotion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        if (!browser->m_client->OnDragEnter(browser)) return FALSE;
        gdk_drag_status(context, GdkDragAction(0), time);
        return TRUE;
    }

    static gboolean OnDragDrop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        if (!browser->m_client->OnDragEnter(browser)) return FALSE;
        gtk_drag_finish(context, FALSE, FALSE, time);
        return TRUE;
    }

    // Passes the request on to the client and returns TRUE, so the engine shows no dialog of its
    // own. If the client declines, the request is cancelled at once. If it accepts, it can answer
    // now or later through the callback.
    static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data)
    {
        Browser* browser = static_cast<Browser*>(data);
        static const char* const kSchemes[] = {"basic", "digest", "ntlm", "negotiate"};
        const char* scheme = "other";
        switch (webkit_authentication_request_get_scheme(request)) {
        case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC:
            scheme = kSchemes[0];
            break;
        case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST:
            scheme = kSchemes[1];
            break;
        case WEBKIT_AUTHENTICATION_SCHEME_NTLM:
            scheme = kSchemes[2];
            break;
        case WEBKIT_AUTHENTICATION_SCHEME_NEGOTIATE:
            scheme = kSchemes[3];
            break;
        default:
            break;
        }
        std::u16string host = ToText(webkit_authentication_request_get_host(request));
        std::u16string realm = ToText(webkit_authentication_request_get_realm(request));
        std::u16string scheme_text = ToText(scheme);
        ZtFwString host_string = ZtFwBorrow(host), realm_string = ZtFwBorrow(realm),
                   scheme_string = ZtFwBorrow(scheme_text);
        ZtFwRef<ZtFwFrame> frame(browser->GetMainFrame());
        ZtFwRef<ZtFwAuthCallback> callback(new AuthCallback(request));
        if (!browser->m_client->GetAuthCredentials(
                browser, frame.Get(), webkit_authentication_request_is_for_proxy(request), &host_string,
                int32_t(webkit_authentication_request_get_port(request)), &realm_string, &scheme_string,
                callback.Get()))
            callback->Cancel();
        return TRUE;
    }

    int32_t m_identifier;
    ZtFwClient* m_client;
    WebKitUserContentManager* m_manager;
    WebKitWebView* m_view = nullptr;
    GtkWidget* m_window = nullptr;
    GtkWidget* m_layout = nullptr;
    bool m_embedded = false;
    // The last parent the window was really moved into, 0 before the first.
    unsigned long m_parentWindow = 0;
    // Set once by Close and not cleared again.
    bool m_closed = false;
    // True between an OnLoadStart and its OnLoadEnd.
    bool m_started = false;
    // The engine's own user agent, as it was before any client changed it.
    std::string m_defaultUserAgent;
    // Holds only the names the engine accepted, since these are the ones to unregister when the
    // set is replaced.
    std::vector<std::string> m_handlers;
    std::vector<Browser*> m_popups; // one reference each
};

Frame::Frame(Browser* browser) : m_browser(browser)
{
    m_browser->AddRef();
}

Frame::~Frame()
{
    m_browser->Release();
}

void Frame::LoadUrl(const ZtFwString* url)
{
    if (!m_browser->IsClosed()) webkit_web_view_load_uri(m_browser->View(), ZtFwUtf8(url).c_str());
}

void Frame::LoadString(const ZtFwString* text, const ZtFwString* url)
{
    if (!m_browser->IsClosed())
        webkit_web_view_load_html(m_browser->View(), ZtFwUtf8(text).c_str(), ZtFwUtf8(url).c_str());
}

// Calls the visitor exactly once, unless it is null: with an empty text right away when there is
// no page or the browser is closed, otherwise later, when the engine has delivered the bytes. The
// extra reference keeps the visitor alive until then. A failed read also ends in an empty text.
void Frame::GetSource(ZtFwStringVisitor* visitor)
{
    if (visitor == nullptr) return;
    visitor->AddRef();
    WebKitWebResource* resource = webkit_web_view_get_main_resource(m_browser->View());
    if (resource == nullptr || m_browser->IsClosed()) {
        std::u16string empty;
        ZtFwString borrowed = ZtFwBorrow(empty);
        visitor->Visit(&borrowed);
        visitor->Release();
        return;
    }
    webkit_web_resource_get_data(
        resource, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            ZtFwStringVisitor* reader = static_cast<ZtFwStringVisitor*>(data);
            gsize length = 0;
            guchar* bytes =
                webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, nullptr);
            std::string text(
                reinterpret_cast<const char*>(bytes != nullptr ? bytes : reinterpret_cast<const guchar*>("")),
                bytes != nullptr ? length : 0);
            g_free(bytes);
            std::u16string converted = ZtFwUtf16(text.c_str());
            ZtFwString borrowed = ZtFwBorrow(converted);
            reader->Visit(&borrowed);
            reader->Release();
        },
        visitor);
}

// Also works on a closed browser, because the view lives as long as the browser object this frame
// refers to.
ZtFwStringUserFree Frame::GetUrl()
{
    return ZtFwUserFree(ToText(webkit_web_view_get_uri(m_browser->View())));
}

Host::Host(Browser* browser) : m_browser(browser)
{
    m_browser->AddRef();
}

Host::~Host()
{
    m_browser->Release();
}

// The force flag makes no difference: either way the browser closes without asking the page.
void Host::CloseBrowser(bool)
{
    m_browser->Close();
}

unsigned long Host::GetWindowHandle()
{
    return m_browser->WindowHandle();
}

void Host::SetPlacement(unsigned long parent_window, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                        int32_t clip_height, int32_t view_x, int32_t view_y, int32_t view_width,
                        int32_t view_height, bool visible)
{
    m_browser->SetPlacement(parent_window, clip_x, clip_y, clip_width, clip_height, view_x, view_y,
                            view_width, view_height, visible);
}

Request::Request(Browser* browser, WebKitURIRequest* request)
    : m_browser(browser), m_request(WEBKIT_URI_REQUEST(g_object_ref(request)))
{
    m_browser->AddRef();
}

Request::~Request()
{
    g_object_unref(m_request);
    m_browser->Release();
}

// Appends the request's headers to the client's map, and a header that occurs twice gives two
// entries. A client that reads the map, edits it and passes it to SetHeaderMap therefore keeps the
// current user agent unless it changes that entry.
void Request::GetHeaderMap(ZtFwStringMultimap headers)
{
    std::u16string name = u"User-Agent", value = ToText(m_browser->CurrentUserAgent().c_str());
    ZtFwString name_string = ZtFwBorrow(name), value_string = ZtFwBorrow(value);
    ZtFwStringMultimap map = headers;
    if (map == nullptr) return;
    SoupMessageHeaders* soup = webkit_uri_request_get_http_headers(m_request);
    bool has_agent = false;
    if (soup != nullptr) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, soup);
        const char* header_name = nullptr;
        const char* header_value = nullptr;
        while (soup_message_headers_iter_next(&iter, &header_name, &header_value)) {
            std::u16string key = ToText(header_name), text = ToText(header_value);
            ZtFwString key_string = ZtFwBorrow(key), text_string = ZtFwBorrow(text);
            cef_string_multimap_append(map, &key_string, &text_string);
            if (g_ascii_strcasecmp(header_name, "User-Agent") == 0) has_agent = true;
        }
    }
    // The engine adds the agent when it sends the request; it is shown where it will be.
    if (!has_agent) cef_string_multimap_append(map, &name_string, &value_string);
}

// Takes over only the user agent; other entries do not change the request. A map without that
// entry leaves the text empty, which puts the view back on the engine's default.
void Request::SetHeaderMap(ZtFwStringMultimap headers)
{
    std::string user_agent;
    for (size_t i = 0; i < cef_string_multimap_size(headers); ++i) {
        // Starting with null members means that the checks below hold even if a call fills nothing
        // in. What has been filled in is released through its own dtor in each round.
        ZtFwString key{nullptr, 0, nullptr}, value{nullptr, 0, nullptr};
        cef_string_multimap_key(headers, i, &key);
        cef_string_multimap_value(headers, i, &value);
        if (ZtFwUtf8(&key) == "User-Agent") user_agent = ZtFwUtf8(&value);
        if (key.dtor != nullptr) key.dtor(key.str);
        if (value.dtor != nullptr) value.dtor(value.str);
    }
    m_browser->ApplyUserAgent(user_agent);
}

} // namespace

// The answer is the same whatever number is passed.
ZT_FW_ENTRY const char* cef_api_hash(int)
{
    return kZtFwApiHash;
}

ZT_FW_ENTRY int cef_execute_process(const ZtFwMainArgs*, void*, void*)
{
    // The web engine runs its own processes: this one is always the browser process.
    return -1;
}

ZT_FW_ENTRY int cef_initialize(const ZtFwMainArgs*, const ZtFwSettings* settings, void*, void*)
{
    // The caller states the size of its structure. A smaller one than this library's layout is
    // refused, because members at its end would not be there.
    if (settings == nullptr || settings->size < sizeof(ZtFwSettings)) return 0;
    // A repeated call succeeds and keeps the existing context, so open browsers are not disturbed.
    if (s_initialized) return 1;
    // Unlike gtk_init, this returns false when no display can be opened, instead of ending the
    // host's process.
    if (!gtk_init_check(nullptr, nullptr)) return 0;
    s_context = webkit_web_context_new();
    webkit_web_context_set_cache_model(s_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    s_initialized = true;
    return 1;
}

ZT_FW_ENTRY void cef_shutdown(void)
{
    if (!s_initialized) return;
    // Close leaves s_browsers as it is and only queues FinishClose, so these plain pointers stay
    // valid during the loop. Pop-ups may come up twice, through their opener and through the list,
    // and the second Close does nothing.
    std::vector<Browser*> open = s_browsers;
    for (Browser* browser : open)
        browser->Close();
    // Lets the closes finish before the engine's context goes.
    while (!s_browsers.empty() && g_main_context_iteration(nullptr, FALSE)) {
    }
    g_clear_object(&s_context);
    s_initialized = false;
}

// Returns 1 as soon as the browser is set up; the client receives the object itself later, in
// OnAfterCreated. An empty address leaves the view without a load, ready for a later LoadUrl or
// LoadString.
ZT_FW_ENTRY int cef_browser_host_create_browser(const ZtFwWindowInfo* window_info, ZtFwClient* client,
                                                const ZtFwString* url, const ZtFwBrowserSettings*, void*)
{
    if (!s_initialized || client == nullptr) return 0;
    Browser* browser = new Browser(client, nullptr); // the list of open browsers keeps it
    browser->MakeWindow(window_info);
    std::string address = ZtFwUtf8(url);
    if (!address.empty()) webkit_web_view_load_uri(browser->View(), address.c_str());
    browser->Created();
    return 1;
}
