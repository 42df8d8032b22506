// The browser library's set-up, its allocator hooks, waits and run-loop actions, the factory table
// and the browser operations of the C interface.

#include <cstdlib>
#include <new>

#include "browser/browser_objects.h"
#include "engine/core/cstring_util.h"

namespace {

// Holds the state the library shares: replaceable allocator and wait hooks, a use-counted list of
// run-loop actions, and a table whose factories are made on first request. The host's loop drives
// RunloopCallback, which calls the registered actions. Events go from a ZtBrowser to its installed
// handler, and a C callback takes part through a small handler object that wraps it with its
// context. The exported browser functions check for a null object and then pass the call on to the
// object's own method.
bool DefaultAllocate(size_t size, void*& r_block)
{
    void* block = malloc(size == 0 ? 1 : size);
    if (block == nullptr) return false;
    r_block = block;
    return true;
}

void DefaultDeallocate(void* block)
{
    free(block);
}

bool DefaultReallocate(void* block, size_t new_size, void*& r_block)
{
    // A size of 0 is raised to 1 because realloc with 0 may free the block and answer null, which
    // would look like a failure with the old block still valid. On a real failure the old block
    // stays allocated and r_block is untouched.
    void* grown = realloc(block, new_size == 0 ? 1 : new_size);
    if (grown == nullptr) return false;
    r_block = grown;
    return true;
}

ZtBrowserWaitFunction s_wait = nullptr;
ZtBrowserBreakWaitFunction s_breakWait = nullptr;
// These three are never null, because the setters put the default back for null, so the memory
// functions call them unchecked. They belong together and should be set before anything is
// allocated: a block must be freed by the partner of the allocator that made it.
ZtBrowserAllocateCallback s_allocate = DefaultAllocate;
ZtBrowserDeallocateCallback s_deallocate = DefaultDeallocate;
ZtBrowserReallocateCallback s_reallocate = DefaultReallocate;

// One callback and context pair in a singly linked list. useCount counts the matching adds still
// to be removed; removed marks an entry that is dead but still linked because a walk may be
// standing on it.
struct ZtBrowserRunloopAction
{
    ZtBrowserRunloopCallback callback;
    void* context;
    uint32_t useCount;
    uint8_t removed;
    ZtBrowserRunloopAction* next;
};

ZtBrowserRunloopAction* s_actions = nullptr;
// Number of RunloopCallback calls now on the stack; above 0, a removal marks its entry instead of
// unlinking it.
uint32_t s_runloopDepth = 0;

void UnlinkAndFree(ZtBrowserRunloopAction* action)
{
    for (ZtBrowserRunloopAction** link = &s_actions; *link != nullptr; link = &(*link)->next) {
        if (*link == action) {
            *link = action->next;
            ZtBrowserMemoryDeallocate(action);
            return;
        }
    }
}

// Calls every action. Entries removed while callbacks run are only marked; the outermost walk frees
// them, so a nested walk never frees the entry an outer walk stands on.
void RunloopCallback(void*)
{
    s_runloopDepth += 1;
    for (ZtBrowserRunloopAction* action = s_actions; action != nullptr;) {
        ZtBrowserRunloopAction* next = action->next;
        if (action->removed == 0) {
            // The callback may remove its own entry. That only marks it, so action stays readable
            // for the line below, and a later outermost walk frees the entry. An entry further
            // down that the callback removes is met already marked in this same walk, and is freed
            // now if this walk is the outermost.
            action->callback(action->context);
            next = action->next;
        } else if (s_runloopDepth == 1) {
            UnlinkAndFree(action);
        }
        action = next;
    }
    s_runloopDepth -= 1;
}

// The request handler made from a C callback: each event becomes one call with its type and state.
class ZtBrowserRequestCallbackHandler final : public ZtBrowserRequestHandler
{
public:
    ZtBrowserRequestCallbackHandler(ZtBrowserRequestCallback callback, void* context)
        : m_callback(callback), m_context(context)
    {}

    void OnNavigateBegin(ZtBrowser* browser, bool in_frame, const char* url) override
    {
        Call(browser, kZtBrowserRequestTypeNavigate, kZtBrowserRequestStateBegin, in_frame, url, nullptr);
    }
    void OnNavigateComplete(ZtBrowser* browser, bool in_frame, const char* url) override
    {
        Call(browser, kZtBrowserRequestTypeNavigate, kZtBrowserRequestStateComplete, in_frame, url, nullptr);
    }
    void OnNavigateFailed(ZtBrowser* browser, bool in_frame, const char* url, const char* error) override
    {
        Call(browser, kZtBrowserRequestTypeNavigate, kZtBrowserRequestStateFailed, in_frame, url, error);
    }
    void OnDocumentLoadBegin(ZtBrowser* browser, bool in_frame, const char* url) override
    {
        Call(browser, kZtBrowserRequestTypeDocumentLoad, kZtBrowserRequestStateBegin, in_frame, url, nullptr);
    }
    void OnDocumentLoadComplete(ZtBrowser* browser, bool in_frame, const char* url) override
    {
        Call(browser, kZtBrowserRequestTypeDocumentLoad, kZtBrowserRequestStateComplete, in_frame, url,
             nullptr);
    }
    void OnDocumentLoadFailed(ZtBrowser* browser, bool in_frame, const char* url, const char* error) override
    {
        Call(browser, kZtBrowserRequestTypeDocumentLoad, kZtBrowserRequestStateFailed, in_frame, url, error);
    }
    void OnNavigateUnhandled(ZtBrowser* browser, bool in_frame, const char* url) override
    {
        Call(browser, kZtBrowserRequestTypeNavigate, kZtBrowserRequestStateUnhandled, in_frame, url, nullptr);
    }

private:
    void Call(ZtBrowser* browser, ZtBrowserRequestType type, ZtBrowserRequestState state, bool in_frame,
              const char* url, const char* error)
    {
        if (m_callback != nullptr) m_callback(m_context, browser, type, state, in_frame, url, error);
    }

    ZtBrowserRequestCallback m_callback;
    // Handed back as given; the handler neither frees nor inspects it, so the host must keep it
    // valid for as long as the handler can be called.
    void* m_context;
};

// Adapts a C callback to the JavaScript handler interface. The argument list is passed on without
// an extra reference, so a callback that wants to keep it must retain it.
class ZtBrowserJavaScriptCallbackHandler final : public ZtBrowserJavaScriptHandler
{
public:
    ZtBrowserJavaScriptCallbackHandler(ZtBrowserJavaScriptCallback callback, void* context)
        : m_callback(callback), m_context(context)
    {}

    void OnJavaScriptCall(ZtBrowser* browser, const char* handler, ZtBrowserListRef params) override
    {
        if (m_callback != nullptr) m_callback(m_context, browser, handler, params);
    }

private:
    ZtBrowserJavaScriptCallback m_callback;
    void* m_context;
};

// Walks over the table stop at the null identifier, so a new row goes before the last one; its
// position also decides its rank for the default identifier.
ZtBrowserFactoryEntry s_factoryTable[] = {
    {"CEF", nullptr, ZtCefBrowserFactoryCreate},
    {nullptr, nullptr, nullptr},
};

bool IsDefaultFactoryId(const char* id)
{
    return ZtCStringIsEmpty(id) || ZtCStringIsEqualCaseless(id, "default");
}

// The row's instance, made by its creator when the row has none yet.
bool FactoryOfRow(ZtBrowserFactoryEntry& row, ZtBrowserFactoryRef& r_factory)
{
    // The creator runs only while the row has no instance. When it fails, the instance is set back
    // to null, so the next request tries again instead of answering a half-made factory.
    if (row.instance == nullptr && (row.creator == nullptr || !row.creator(row.instance))) {
        row.instance = nullptr;
        return false;
    }
    if (row.instance == nullptr) return false;
    r_factory = row.instance;
    return true;
}

} // namespace

ZtBrowserFactoryEntry* g_browserFactories = s_factoryTable;

// ---- The browser's handlers and events.

ZtBrowser::~ZtBrowser()
{
    if (m_requestHandler != nullptr) m_requestHandler->Release();
    if (m_javaScriptHandler != nullptr) m_javaScriptHandler->Release();
}

void ZtBrowser::SetRequestHandler(ZtBrowserRequestHandler* handler)
{
    // Retains the new handler before releasing the old one: if both are the same object with a
    // count of 1, the count goes 1, 2, 1 rather than reaching 0 and destroying the handler about
    // to be stored.
    if (handler != nullptr) handler->Retain();
    if (m_requestHandler != nullptr) m_requestHandler->Release();
    m_requestHandler = handler;
}

void ZtBrowser::SetJavaScriptHandler(ZtBrowserJavaScriptHandler* handler)
{
    // Same order as in SetRequestHandler, for the same reason.
    if (handler != nullptr) handler->Retain();
    if (m_javaScriptHandler != nullptr) m_javaScriptHandler->Release();
    m_javaScriptHandler = handler;
}

void ZtBrowser::OnNavigateBegin(bool in_frame, const char* url)
{
    // Runs the handler directly on the calling thread; without a handler the event is lost.
    // ZtCefWin32Browser overrides these event methods and queues instead.
    if (m_requestHandler != nullptr) m_requestHandler->OnNavigateBegin(this, in_frame, url);
}

void ZtBrowser::OnNavigateComplete(bool in_frame, const char* url)
{
    if (m_requestHandler != nullptr) m_requestHandler->OnNavigateComplete(this, in_frame, url);
}

void ZtBrowser::OnNavigateFailed(bool in_frame, const char* url, const char* error)
{
    if (m_requestHandler != nullptr) m_requestHandler->OnNavigateFailed(this, in_frame, url, error);
}

void ZtBrowser::OnDocumentLoadBegin(bool in_frame, const char* url)
{
    if (m_requestHandler != nullptr) m_requestHandler->OnDocumentLoadBegin(this, in_frame, url);
}

void ZtBrowser::OnDocumentLoadComplete(bool in_frame, const char* url)
{
    if (m_requestHandler != nullptr) m_requestHandler->OnDocumentLoadComplete(this, in_frame, url);
}

void ZtBrowser::OnDocumentLoadFailed(bool in_frame, const char* url, const char* error)
{
    if (m_requestHandler != nullptr) m_requestHandler->OnDocumentLoadFailed(this, in_frame, url, error);
}

void ZtBrowser::OnNavigateUnhandled(bool in_frame, const char* url)
{
    if (m_requestHandler != nullptr) m_requestHandler->OnNavigateUnhandled(this, in_frame, url);
}

void ZtBrowser::OnJavaScriptCall(const char* handler, ZtBrowserListRef params)
{
    if (m_javaScriptHandler != nullptr) m_javaScriptHandler->OnJavaScriptCall(this, handler, params);
}

// ---- Library services.

bool ZtBrowserRunloopWait()
{
    // Without a wait function this answers true at once and runs no event turn, so a caller that
    // loops on it needs its own end condition.
    return s_wait == nullptr || s_wait();
}

void ZtBrowserRunloopBreakWait()
{
    if (s_breakWait != nullptr) s_breakWait();
}

bool ZtBrowserMemoryAllocate(size_t size, void*& r_block)
{
    return s_allocate(size, r_block);
}

bool ZtBrowserMemoryReallocate(void* block, size_t new_size, void*& r_block)
{
    return s_reallocate(block, new_size, r_block);
}

void ZtBrowserMemoryDeallocate(void* block)
{
    if (block != nullptr) s_deallocate(block);
}

bool ZtBrowserRunloopAddAction(ZtBrowserRunloopCallback callback, void* context)
{
    for (ZtBrowserRunloopAction* action = s_actions; action != nullptr; action = action->next) {
        // Adding the same pair again only raises its count, and it then takes as many removes to
        // end it. An entry marked removed is not revived; the pair gets a new entry beside it.
        if (action->removed == 0 && action->callback == callback && action->context == context) {
            action->useCount += 1;
            return true;
        }
    }
    void* block = nullptr;
    if (!ZtBrowserMemoryAllocate(sizeof(ZtBrowserRunloopAction), block)) return false;
    ZtBrowserRunloopAction* action = static_cast<ZtBrowserRunloopAction*>(block);
    *action = ZtBrowserRunloopAction{callback, context, 1, 0, s_actions};
    // New entries go to the front, so the latest runs first, and one added by a callback waits for
    // the next walk instead of running in the current one.
    s_actions = action;
    return true;
}

void ZtBrowserRunloopRemoveAction(ZtBrowserRunloopCallback callback, void* context)
{
    for (ZtBrowserRunloopAction* action = s_actions; action != nullptr; action = action->next) {
        if (action->removed != 0 || action->callback != callback || action->context != context) continue;
        // Two adds and one remove leave a count of 1 and the action keeps running; the second
        // remove brings it to 0 and ends it.
        action->useCount -= 1;
        if (action->useCount > 0) return;
        if (s_runloopDepth > 0) {
            action->removed = 1;
        } else {
            UnlinkAndFree(action);
        }
        return;
    }
}

// ---- Library set-up.

bool ZtBrowserLibraryInitialize(void)
{
    // Nothing to prepare: the hooks have static defaults and each factory is made when first asked
    // for.
    return true;
}

void ZtBrowserLibraryFinalize(void)
{
    if (g_browserFactories == nullptr) return;
    for (ZtBrowserFactoryEntry* row = g_browserFactories; row->identifier != nullptr; ++row) {
        if (row->instance == nullptr) continue;
        ZtBrowserFactory* instance = row->instance;
        // Cleared before Destroy, so code run by it finds no pointer to the dying factory in the
        // table. References handed out by ZtBrowserFactoryGet are dead afterwards, while a new
        // request makes a fresh instance.
        row->instance = nullptr;
        instance->Destroy();
    }
}

bool ZtBrowserLibrarySetWaitFunction(ZtBrowserWaitFunction wait)
{
    s_wait = wait;
    return true;
}

bool ZtBrowserLibrarySetBreakWaitFunction(ZtBrowserBreakWaitFunction break_wait)
{
    s_breakWait = break_wait;
    return true;
}

bool ZtBrowserLibraryGetRunloopCallback(ZtBrowserRunloopCallback& r_callback, void*& r_context)
{
    r_callback = RunloopCallback;
    r_context = nullptr;
    return true;
}

bool ZtBrowserLibrarySetAllocator(ZtBrowserAllocateCallback allocate)
{
    s_allocate = allocate != nullptr ? allocate : DefaultAllocate;
    return true;
}

bool ZtBrowserLibrarySetDeallocator(ZtBrowserDeallocateCallback deallocate)
{
    s_deallocate = deallocate != nullptr ? deallocate : DefaultDeallocate;
    return true;
}

bool ZtBrowserLibrarySetReallocator(ZtBrowserReallocateCallback reallocate)
{
    s_reallocate = reallocate != nullptr ? reallocate : DefaultReallocate;
    return true;
}

// ---- Factories and browsers.

bool ZtBrowserFactoryGet(const char* factory_id, ZtBrowserFactoryRef& r_factory)
{
    if (g_browserFactories == nullptr) return false;
    if (IsDefaultFactoryId(factory_id)) {
        for (ZtBrowserFactoryEntry* row = g_browserFactories; row->identifier != nullptr; ++row) {
            // A row whose creator fails is passed over here, whereas a row asked for by name
            // settles the answer even when it fails.
            if (FactoryOfRow(*row, r_factory)) return true;
        }
        return false;
    }
    for (ZtBrowserFactoryEntry* row = g_browserFactories; row->identifier != nullptr; ++row) {
        if (ZtCStringIsEqualCaseless(row->identifier, factory_id)) return FactoryOfRow(*row, r_factory);
    }
    return false;
}

bool ZtBrowserFactoryCreateBrowser(ZtBrowserFactoryRef factory, void* display, void* parent_view,
                                   ZtBrowserRef& r_browser)
{
    if (factory == nullptr) return false;
    ZtBrowser* browser = nullptr;
    if (!factory->CreateBrowser(display, parent_view, browser) || browser == nullptr) return false;
    r_browser = browser;
    return true;
}

ZtBrowserRef ZtBrowserRetain(ZtBrowserRef browser)
{
    if (browser != nullptr) browser->Retain();
    return browser;
}

void ZtBrowserRelease(ZtBrowserRef browser)
{
    if (browser != nullptr) browser->Release();
}

void* ZtBrowserGetNativeLayer(ZtBrowserRef browser)
{
    return browser != nullptr ? browser->GetNativeLayer() : nullptr;
}

// This and the forwarding functions below rely on && to stop at a null browser, which answers
// false and leaves any out-parameter alone.
bool ZtBrowserGetRect(ZtBrowserRef browser, ZtBrowserRect& r_rect)
{
    return browser != nullptr && browser->GetRect(r_rect);
}

bool ZtBrowserSetRect(ZtBrowserRef browser, const ZtBrowserRect& rect)
{
    return browser != nullptr && browser->SetRect(rect);
}

bool ZtBrowserGetBoolProperty(ZtBrowserRef browser, ZtBrowserProperty property, bool& r_value)
{
    return browser != nullptr && browser->GetBoolProperty(property, r_value);
}

bool ZtBrowserSetBoolProperty(ZtBrowserRef browser, ZtBrowserProperty property, bool value)
{
    return browser != nullptr && browser->SetBoolProperty(property, value);
}

bool ZtBrowserGetStringProperty(ZtBrowserRef browser, ZtBrowserProperty property, char*& r_value)
{
    return browser != nullptr && browser->GetStringProperty(property, r_value);
}

bool ZtBrowserSetStringProperty(ZtBrowserRef browser, ZtBrowserProperty property, const char* value)
{
    return browser != nullptr && browser->SetStringProperty(property, value);
}

bool ZtBrowserGoBack(ZtBrowserRef browser)
{
    return browser != nullptr && browser->GoBack();
}

bool ZtBrowserGoForward(ZtBrowserRef browser)
{
    return browser != nullptr && browser->GoForward();
}

bool ZtBrowserGoToURL(ZtBrowserRef browser, const char* url)
{
    return browser != nullptr && browser->GoToURL(url);
}

bool ZtBrowserEvaluateJavaScript(ZtBrowserRef browser, const char* script, char*& r_result)
{
    return browser != nullptr && browser->EvaluateJavaScript(script, r_result);
}

bool ZtBrowserSetRequestHandler(ZtBrowserRef browser, ZtBrowserRequestCallback callback, void* context)
{
    if (browser == nullptr) return false;
    if (callback == nullptr) {
        browser->SetRequestHandler(nullptr);
        return true;
    }
    ZtBrowserRequestCallbackHandler* handler =
        new (std::nothrow) ZtBrowserRequestCallbackHandler(callback, context);
    // The handler installed earlier stays in place when memory runs out.
    if (handler == nullptr) return false;
    // The browser's retain makes it the second owner; dropping ours leaves it the only one.
    browser->SetRequestHandler(handler);
    handler->Release();
    return true;
}

bool ZtBrowserSetJavaScriptHandler(ZtBrowserRef browser, ZtBrowserJavaScriptCallback callback, void* context)
{
    if (browser == nullptr) return false;
    if (callback == nullptr) {
        browser->SetJavaScriptHandler(nullptr);
        return true;
    }
    ZtBrowserJavaScriptCallbackHandler* handler =
        new (std::nothrow) ZtBrowserJavaScriptCallbackHandler(callback, context);
    if (handler == nullptr) return false;
    browser->SetJavaScriptHandler(handler);
    // Drops the creating reference, as in ZtBrowserSetRequestHandler; without it the handler would
    // outlive the browser.
    handler->Release();
    return true;
}
