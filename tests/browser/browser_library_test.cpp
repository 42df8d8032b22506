// The browser library's interface: factory lookup, browsers and their handlers, run-loop actions,
// and the binding of the web framework's library.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browser_objects.h"
#include "browser/cef_library.h"
#include "engine/core/cstring_util.h"

namespace {

std::vector<std::string> s_events;

// A browser that records what reaches it and answers fixed properties.
class RecordingBrowser final : public ZtBrowser
{
public:
    ~RecordingBrowser() override { s_events.push_back("browser destroyed"); }
    // Answers with its own address, a non-null value that the test can compare with the browser
    // handle.
    void* GetNativeLayer() override { return this; }
    bool GetRect(ZtBrowserRect& r_rect) override
    {
        r_rect = m_rect;
        return true;
    }
    bool SetRect(const ZtBrowserRect& rect) override
    {
        m_rect = rect;
        return true;
    }
    bool GetBoolProperty(ZtBrowserProperty, bool& r_value) override
    {
        r_value = true;
        return true;
    }
    bool SetBoolProperty(ZtBrowserProperty, bool) override { return true; }
    bool GetStringProperty(ZtBrowserProperty, char*& r_value) override
    {
        // Each call gives the caller a fresh copy, which the caller frees with ZtCStringFree.
        return ZtCStringClone("text", r_value);
    }
    bool SetStringProperty(ZtBrowserProperty, const char*) override { return true; }
    bool GoBack() override { return true; }
    bool GoForward() override { return true; }
    bool GoToURL(const char* url) override
    {
        // The entry is built straight from url, so a null address must not get this far.
        s_events.push_back(std::string("go ") + url);
        return true;
    }
    bool EvaluateJavaScript(const char*, char*& r_result) override { return ZtCStringClone("2", r_result); }

private:
    ZtBrowserRect m_rect{0, 0, 0, 0};
};

class RecordingFactory final : public ZtBrowserFactory
{
public:
    ~RecordingFactory() override { s_events.push_back("factory destroyed"); }
    // Ignores both host pointers, which is why the tests can pass null for them. The new browser
    // starts with one reference, owned by the caller, who ends it with ZtBrowserRelease.
    bool CreateBrowser(void*, void*, ZtBrowser*& r_browser) override
    {
        r_browser = new RecordingBrowser;
        return true;
    }
};

uint32_t s_creatorCalls = 0;
bool s_creatorFails = false;

bool RecordingCreator(ZtBrowserFactory*& x_instance)
{
    // Counted before the failure check, so that a refused attempt shows in the total as well.
    s_creatorCalls += 1;
    // x_instance stays untouched on failure, so the table row remains without an instance and can
    // be tried again.
    if (s_creatorFails) return false;
    x_instance = new RecordingFactory;
    return true;
}

// Runs with a factory table of its own in place of the library's.
class BrowserLibrary : public testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = g_browserFactories;
        g_browserFactories = m_table;
        s_events.clear();
        s_creatorCalls = 0;
        s_creatorFails = false;
    }
    void TearDown() override
    {
        // Must run while the global still points at m_table, because it destroys the factory the
        // test made there and the table dies with the fixture. NoTableFindsNoFactory leaves the
        // global null, so the call has to accept that too.
        ZtBrowserLibraryFinalize();
        g_browserFactories = m_saved;
    }

    // The first row can produce nothing, so a default lookup has to get past it to reach "CEF".
    // That row is index 1, which the finalize test relies on. The row with a null name ends the
    // table.
    ZtBrowserFactoryEntry m_table[3] = {
        {"Other", nullptr, nullptr},
        {"CEF", nullptr, RecordingCreator},
        {nullptr, nullptr, nullptr},
    };
    ZtBrowserFactoryEntry* m_saved = nullptr;
};

TEST_F(BrowserLibrary, FactoryLookupByDefaultAndByNameIgnoringCase)
{
    struct Case
    {
        const char* id;
        bool found;
    };
    // Null, the empty string and "default" in any case ask for the default factory; other names
    // are compared with the rows.
    const Case cases[] = {
        {nullptr, true}, {"", true},        {"DeFault", true}, {"cef", true},
        {"CEF", true},   {"webkit", false}, {"Other", false}, // the row has neither instance nor creator
    };
    ZtBrowserFactoryRef first = nullptr;
    for (const Case& c : cases) {
        ZtBrowserFactoryRef factory = nullptr;
        // A null id cannot be streamed as a C string, so the failure message spells it out.
        EXPECT_EQ(ZtBrowserFactoryGet(c.id, factory), c.found) << (c.id != nullptr ? c.id : "null");
        if (!c.found) continue;
        if (first == nullptr) first = factory;
        EXPECT_EQ(factory, first) << "the row keeps its one instance";
    }
    // Five of the seven lookups succeed, yet the creator ran once: the first success fills the
    // row, later ones reuse it, and the two failing names never reach the creator.
    EXPECT_EQ(s_creatorCalls, 1u);
}

TEST_F(BrowserLibrary, AFailedCreationIsTriedAgainLater)
{
    s_creatorFails = true;
    ZtBrowserFactoryRef factory = nullptr;
    EXPECT_FALSE(ZtBrowserFactoryGet("cef", factory));
    s_creatorFails = false;
    EXPECT_TRUE(ZtBrowserFactoryGet("cef", factory));
    // One refused call plus one that worked. A library that remembered the failure would stop at
    // 1.
    EXPECT_EQ(s_creatorCalls, 2u);
}

TEST_F(BrowserLibrary, FinalizeDestroysFactoriesWhateverTheirCount)
{
    ZtBrowserLibraryFinalize(); // nothing made yet: nothing happens
    EXPECT_TRUE(s_events.empty());
    ZtBrowserFactoryRef factory = nullptr;
    ASSERT_TRUE(ZtBrowserFactoryGet(nullptr, factory));
    // Adds a reference that is never given back. A finalize that merely released its own would
    // leave the factory alive, and the next check would see no event.
    factory->Retain();
    ZtBrowserLibraryFinalize();
    EXPECT_EQ(s_events, std::vector<std::string>{"factory destroyed"});
    // The row must forget the instance, because the fixture finalizes again in TearDown and would
    // otherwise destroy the same factory twice.
    EXPECT_EQ(m_table[1].instance, nullptr);
}

TEST_F(BrowserLibrary, NoTableFindsNoFactory)
{
    g_browserFactories = nullptr;
    ZtBrowserFactoryRef factory = nullptr;
    EXPECT_FALSE(ZtBrowserFactoryGet(nullptr, factory));
}

std::vector<std::string> s_requests;

// Writes one line per event: context, type/state, frame or main, address and, if present, the
// error. A failed main-frame navigation to "c:" gives "second 0/2 main c: oops". The context must
// be a C string, since it is cast without a check.
bool RecordRequest(void* context, ZtBrowserRef, ZtBrowserRequestType type, ZtBrowserRequestState state,
                   bool in_frame, const char* url, const char* error)
{
    s_requests.push_back(std::string(static_cast<const char*>(context)) + " " + std::to_string(type) + "/" +
                         std::to_string(state) + (in_frame ? " frame " : " main ") + url +
                         (error != nullptr ? std::string(" ") + error : ""));
    return true;
}

bool RecordCall(void* context, ZtBrowserRef, const char* handler, ZtBrowserListRef params)
{
    // Starts at 0 because the size is written only on success, so a null list is logged as having
    // 0 elements.
    uint32_t size = 0;
    ZtBrowserListGetSize(params, size);
    s_requests.push_back(std::string(static_cast<const char*>(context)) + " " + handler + " " +
                         std::to_string(size));
    return true;
}

TEST_F(BrowserLibrary, RequestEventsReachTheCallbackWithTheirTypeAndState)
{
    ZtBrowserFactoryRef factory = nullptr;
    ZtBrowserRef browser = nullptr;
    ASSERT_TRUE(ZtBrowserFactoryGet(nullptr, factory));
    ASSERT_TRUE(ZtBrowserFactoryCreateBrowser(factory, nullptr, nullptr, browser));
    s_requests.clear();
    // Arrays rather than literals, because the context parameter is a plain void pointer and a
    // const string would not convert. The text shows which registration an event came through.
    char first[] = "first";
    char second[] = "second";
    ASSERT_TRUE(ZtBrowserSetRequestHandler(browser, RecordRequest, first));
    ASSERT_TRUE(ZtBrowserSetRequestHandler(browser, RecordRequest, second)); // the first adapter is freed
    // Events are raised directly on the browser, as an engine would do. Each has its own letter as
    // address, so a swapped or lost event can be told from the log.
    browser->OnNavigateBegin(false, "a:");
    browser->OnNavigateComplete(true, "b:");
    browser->OnNavigateFailed(false, "c:", "oops");
    browser->OnDocumentLoadBegin(true, "d:");
    browser->OnDocumentLoadComplete(false, "e:");
    browser->OnDocumentLoadFailed(true, "f:", "bad");
    browser->OnNavigateUnhandled(false, "g:");
    // Type 0 is navigation and 1 document load; state 0 is begin, 1 complete, 2 failed and 3
    // unhandled. "second 1/2 frame f: bad" is therefore a failed document load in a sub-frame.
    const std::vector<std::string> expected = {
        "second 0/0 main a:", "second 0/1 frame b:",     "second 0/2 main c: oops", "second 1/0 frame d:",
        "second 1/1 main e:", "second 1/2 frame f: bad", "second 0/3 main g:",
    };
    EXPECT_EQ(s_requests, expected);

    // The script handler is held apart from the request handler: it gets the context "first" while
    // requests were still going to "second".
    ASSERT_TRUE(ZtBrowserSetJavaScriptHandler(browser, RecordCall, first));
    ZtBrowserListRef params = nullptr;
    ASSERT_TRUE(ZtBrowserListCreate(params, 2));
    browser->OnJavaScriptCall("doIt", params);
    ZtBrowserListRelease(params);
    EXPECT_EQ(s_requests.back(), "first doIt 2");

    // Cleared handlers: later events reach nobody.
    s_requests.clear();
    ASSERT_TRUE(ZtBrowserSetRequestHandler(browser, nullptr, nullptr));
    ASSERT_TRUE(ZtBrowserSetJavaScriptHandler(browser, nullptr, nullptr));
    browser->OnNavigateBegin(false, "a:");
    browser->OnJavaScriptCall("doIt", nullptr);
    EXPECT_TRUE(s_requests.empty());
    ZtBrowserRelease(browser);
}

TEST_F(BrowserLibrary, BrowserOperationsForwardAndRefuseANullBrowser)
{
    ZtBrowserFactoryRef factory = nullptr;
    ZtBrowserRef browser = nullptr;
    ASSERT_TRUE(ZtBrowserFactoryGet(nullptr, factory));
    ASSERT_TRUE(ZtBrowserFactoryCreateBrowser(factory, nullptr, nullptr, browser));
    EXPECT_EQ(ZtBrowserGetNativeLayer(browser), browser);
    ASSERT_TRUE(ZtBrowserSetRect(browser, ZtBrowserRect{1, 2, 30, 40}));
    ZtBrowserRect rect{};
    ASSERT_TRUE(ZtBrowserGetRect(browser, rect));
    // The third of the four values is the right edge, not a width.
    EXPECT_EQ(rect.right, 30);
    char* text = nullptr;
    ASSERT_TRUE(ZtBrowserEvaluateJavaScript(browser, "1+1", text));
    EXPECT_STREQ(text, "2");
    ZtCStringFree(text);
    EXPECT_TRUE(ZtBrowserGoToURL(browser, "x:"));
    EXPECT_EQ(s_events.back(), "go x:");

    bool flag = false;
    EXPECT_FALSE(ZtBrowserGetBoolProperty(nullptr, kZtBrowserPropertyAllowNewWindows, flag));
    EXPECT_FALSE(ZtBrowserGoToURL(nullptr, "x:"));
    // The null context is harmless here, since the call is refused before RecordRequest could ever
    // read it.
    EXPECT_FALSE(ZtBrowserSetRequestHandler(nullptr, RecordRequest, nullptr));
    EXPECT_EQ(ZtBrowserGetNativeLayer(nullptr), nullptr);
    EXPECT_EQ(ZtBrowserRetain(nullptr), nullptr);
    ZtBrowserRelease(nullptr);

    // The count goes from 1 to 2. The first release brings it back to 1, so the last event is
    // still "go x:"; the second one destroys the browser.
    EXPECT_EQ(ZtBrowserRetain(browser), browser);
    ZtBrowserRelease(browser);
    EXPECT_NE(s_events.back(), "browser destroyed");
    ZtBrowserRelease(browser);
    EXPECT_EQ(s_events.back(), "browser destroyed");
}

std::vector<std::string> s_ran;

void SecondAction(void*);

void FirstAction(void*)
{
    s_ran.push_back("first");
    // Removing the next action while the walk runs: it is not called, and the walk frees it.
    ZtBrowserRunloopRemoveAction(SecondAction, nullptr);
}

void SecondAction(void*)
{
    s_ran.push_back("second");
}

void NestingAction(void*);

void NestingAction(void*)
{
    s_ran.push_back("nesting");
    // A nested turn that removes the action the outer walk stands on must not free it under it.
    ZtBrowserRunloopRemoveAction(NestingAction, nullptr);
    ZtBrowserRunloopCallback callback = nullptr;
    void* context = nullptr;
    ZtBrowserLibraryGetRunloopCallback(callback, context);
    // The removal has to come before this nested turn. The inner walk then skips this action; if
    // it were still active, it would call itself without end.
    callback(context);
}

TEST(BrowserRunloop, ActionsRunFromTheHeadAndRemovalsDuringAWalkAreDeferred)
{
    ZtBrowserRunloopCallback callback = nullptr;
    // Starts non-null, so the check below proves that the library wrote null.
    void* context = reinterpret_cast<void*>(1);
    ASSERT_TRUE(ZtBrowserLibraryGetRunloopCallback(callback, context));
    EXPECT_EQ(context, nullptr);

    ASSERT_TRUE(ZtBrowserRunloopAddAction(SecondAction, nullptr));
    ASSERT_TRUE(ZtBrowserRunloopAddAction(FirstAction, nullptr)); // new entries go to the head
    s_ran.clear();
    // FirstAction was added last and so runs first, which lets it remove SecondAction before the
    // walk gets there.
    callback(context);
    EXPECT_EQ(s_ran, (std::vector<std::string>{"first"}));
    s_ran.clear();
    // On this turn FirstAction asks again to remove an action that is already gone, which must do
    // nothing.
    callback(context);
    EXPECT_EQ(s_ran, (std::vector<std::string>{"first"}));
    ZtBrowserRunloopRemoveAction(FirstAction, nullptr);

    // Added twice: it takes two removals.
    ASSERT_TRUE(ZtBrowserRunloopAddAction(SecondAction, nullptr));
    ASSERT_TRUE(ZtBrowserRunloopAddAction(SecondAction, nullptr));
    ZtBrowserRunloopRemoveAction(SecondAction, nullptr);
    s_ran.clear();
    callback(context);
    // Of two equal entries one removal took one, so the action still runs, but once per turn.
    EXPECT_EQ(s_ran, (std::vector<std::string>{"second"}));
    ZtBrowserRunloopRemoveAction(SecondAction, nullptr);
    s_ran.clear();
    callback(context);
    EXPECT_TRUE(s_ran.empty());

    ASSERT_TRUE(ZtBrowserRunloopAddAction(NestingAction, nullptr));
    s_ran.clear();
    callback(context);
    EXPECT_EQ(s_ran, (std::vector<std::string>{"nesting"}));
    callback(context); // frees the removed entry
}

bool s_waitAnswer = true;
uint32_t s_waits = 0;
uint32_t s_breaks = 0;

TEST(BrowserRunloop, WaitAndBreakWaitCallTheHostWhenInstalled)
{
    // With no host function installed, waiting reports true and breaking the wait does nothing.
    EXPECT_TRUE(ZtBrowserRunloopWait());
    ZtBrowserRunloopBreakWait();
    // The lambdas capture nothing, so they convert to plain function pointers; their state has to
    // live in globals.
    ZtBrowserLibrarySetWaitFunction([] {
        s_waits += 1;
        return s_waitAnswer;
    });
    ZtBrowserLibrarySetBreakWaitFunction([] { s_breaks += 1; });
    // The answer without a host is true, so false proves that the host's own answer is passed on.
    s_waitAnswer = false;
    EXPECT_FALSE(ZtBrowserRunloopWait());
    ZtBrowserRunloopBreakWait();
    EXPECT_EQ(s_waits, 1u);
    EXPECT_EQ(s_breaks, 1u);
    // The hooks belong to the library, not to this test, and would stay installed for later tests.
    ZtBrowserLibrarySetWaitFunction(nullptr);
    ZtBrowserLibrarySetBreakWaitFunction(nullptr);
    EXPECT_TRUE(ZtBrowserRunloopWait());
}

TEST(FrameworkLibrary, ALibraryLackingAnEntryPointIsRefused)
{
    EXPECT_FALSE(ZtCefLibraryLoad("/nonexistent/libcef.so"));
    EXPECT_FALSE(ZtCefLibraryLoad(ZT_FRAMEWORK_LIBRARY_PARTIAL));
    // A refused load must bind nothing, not even entry points that the partial library does have.
    EXPECT_EQ(ZtCefLibraryGetEntry("cef_api_hash"), nullptr);
    ASSERT_TRUE(ZtCefLibraryLoad(ZT_FRAMEWORK_LIBRARY_FULL));
    // Loading again after a success is allowed and succeeds too.
    ASSERT_TRUE(ZtCefLibraryLoad(ZT_FRAMEWORK_LIBRARY_FULL));
    EXPECT_NE(ZtCefLibraryGetEntry("create_context_shared"), nullptr);
    // Two names must give two addresses; a table that bound one function everywhere would pass the
    // null checks alone.
    EXPECT_NE(ZtCefLibraryGetEntry("cef_api_hash"), ZtCefLibraryGetEntry("cef_shutdown"));
    EXPECT_EQ(ZtCefLibraryGetEntry("cef_not_an_entry"), nullptr);
}

// The framework cannot start without a display, so no factory is made, and a later lookup tries
// again.
TEST(FrameworkLibrary, TheFrameworkFactoryIsRefusedWhenTheFrameworkCannotStart)
{
    const char* display = getenv("DISPLAY");
    // Copied before unsetenv, after which the pointer from getenv may no longer be read. Later,
    // display is only compared with null, so a variable that was unset stays unset.
    std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    ZtBrowserFactoryRef factory = nullptr;
    // No fixture here, so this looks in the library's own table. Both the default and the named
    // lookup must fail and leave factory null.
    EXPECT_FALSE(ZtBrowserFactoryGet(nullptr, factory));
    EXPECT_FALSE(ZtBrowserFactoryGet("CEF", factory));
    EXPECT_EQ(factory, nullptr);
    if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
