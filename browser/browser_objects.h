// The reference-counted objects behind the browser library's handles: browsers, factories and the
// handler objects that carry request and JavaScript events to the host, plus the library's own
// services (allocator hooks, waits, run-loop actions) that the framework side uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "browser/browser.h"

// The base of browsers, factories, handlers, lists and dictionaries. The count starts at 1; the
// release that finds 1 (or less) destroys the object.
class ZtBrowserRefCounted
{
public:
    virtual ~ZtBrowserRefCounted() = default;
    virtual void Destroy() { delete this; }

    void Retain() { m_references += 1; }
    void Release()
    {
        if (m_references <= 1) {
            Destroy();
            return;
        }
        m_references -= 1;
    }
    uint32_t GetReferenceCount() const { return m_references; }

private:
    uint32_t m_references = 1;
};

class ZtBrowserRequestHandler : public ZtBrowserRefCounted
{
public:
    virtual void OnNavigateBegin(ZtBrowser* browser, bool in_frame, const char* url) = 0;
    virtual void OnNavigateComplete(ZtBrowser* browser, bool in_frame, const char* url) = 0;
    virtual void OnNavigateFailed(ZtBrowser* browser, bool in_frame, const char* url, const char* error) = 0;
    virtual void OnDocumentLoadBegin(ZtBrowser* browser, bool in_frame, const char* url) = 0;
    virtual void OnDocumentLoadComplete(ZtBrowser* browser, bool in_frame, const char* url) = 0;
    virtual void OnDocumentLoadFailed(ZtBrowser* browser, bool in_frame, const char* url,
                                      const char* error) = 0;
    virtual void OnNavigateUnhandled(ZtBrowser* browser, bool in_frame, const char* url) = 0;
};

class ZtBrowserJavaScriptHandler : public ZtBrowserRefCounted
{
public:
    virtual void OnJavaScriptCall(ZtBrowser* browser, const char* handler, ZtBrowserListRef params) = 0;
};

// The abstract browser. The framework browser implements the view, property and navigation
// operations; the event operations pass what the framework reports to the installed handlers.
class ZtBrowser : public ZtBrowserRefCounted
{
public:
    ~ZtBrowser() override;

    // Retains the new handler (if any), releases the previous one.
    virtual void SetRequestHandler(ZtBrowserRequestHandler* handler);
    virtual void SetJavaScriptHandler(ZtBrowserJavaScriptHandler* handler);

    virtual void* GetNativeLayer() = 0;
    virtual bool GetRect(ZtBrowserRect& r_rect) = 0;
    virtual bool SetRect(const ZtBrowserRect& rect) = 0;
    virtual bool GetBoolProperty(ZtBrowserProperty property, bool& r_value) = 0;
    virtual bool SetBoolProperty(ZtBrowserProperty property, bool value) = 0;
    virtual bool GetStringProperty(ZtBrowserProperty property, char*& r_value) = 0;
    virtual bool SetStringProperty(ZtBrowserProperty property, const char* value) = 0;
    virtual bool GoBack() = 0;
    virtual bool GoForward() = 0;
    virtual bool GoToURL(const char* url) = 0;
    virtual bool EvaluateJavaScript(const char* script, char*& r_result) = 0;

    virtual void OnNavigateBegin(bool in_frame, const char* url);
    virtual void OnNavigateComplete(bool in_frame, const char* url);
    virtual void OnNavigateFailed(bool in_frame, const char* url, const char* error);
    virtual void OnDocumentLoadBegin(bool in_frame, const char* url);
    virtual void OnDocumentLoadComplete(bool in_frame, const char* url);
    virtual void OnDocumentLoadFailed(bool in_frame, const char* url, const char* error);
    virtual void OnNavigateUnhandled(bool in_frame, const char* url);
    virtual void OnJavaScriptCall(const char* handler, ZtBrowserListRef params);

    ZtBrowserRequestHandler* GetRequestHandler() const { return m_requestHandler; }
    ZtBrowserJavaScriptHandler* GetJavaScriptHandler() const { return m_javaScriptHandler; }

private:
    ZtBrowserRequestHandler* m_requestHandler = nullptr;
    ZtBrowserJavaScriptHandler* m_javaScriptHandler = nullptr;
};

class ZtBrowserFactory : public ZtBrowserRefCounted
{
public:
    virtual bool CreateBrowser(void* display, void* parent_view, ZtBrowser*& r_browser) = 0;
};

// A row of the factory table: the creator fills the instance field it is given.
struct ZtBrowserFactoryEntry
{
    const char* identifier;
    ZtBrowserFactory* instance;
    bool (*creator)(ZtBrowserFactory*& x_instance);
};

// The factory table, ended by a row whose identifier is null; null means no table.
extern ZtBrowserFactoryEntry* g_browserFactories;

// The framework's factory creator (its row "CEF").
bool ZtCefBrowserFactoryCreate(ZtBrowserFactory*& x_instance);

// One turn of the host's wait: the installed wait function's answer, or true at once without one.
bool ZtBrowserRunloopWait();
// Makes the host's wait in progress return, when a break-wait function is installed.
void ZtBrowserRunloopBreakWait();
// The allocator hooks, for the library's variable-sized blocks.
bool ZtBrowserMemoryAllocate(size_t size, void*& r_block);
bool ZtBrowserMemoryReallocate(void* block, size_t new_size, void*& r_block);
void ZtBrowserMemoryDeallocate(void* block);
// Run-loop actions: adding the same callback and context again raises its use count, and it
// takes as many removals.
bool ZtBrowserRunloopAddAction(ZtBrowserRunloopCallback callback, void* context);
void ZtBrowserRunloopRemoveAction(ZtBrowserRunloopCallback callback, void* context);
