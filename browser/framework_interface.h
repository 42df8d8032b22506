// The interface between the browser library and the web framework's library, which is loaded at
// run time (cef_library.h) and never linked. Objects cross as abstract classes with atomic
// reference counts: the framework makes browsers, frames, requests and values; the library gives
// the framework its client, which receives every notification. Text crosses as the framework's
// UTF-16 strings, converted with the framework's own string entry points.
//
// Every object handed out by a getter or creator carries one reference for the receiver, who
// releases it; objects passed into a call are borrowed for the call.
#pragma once

#include <cstddef>
#include <cstdint>

// The framework's UTF-16 string: the text, its length in code units, and how to free it (null when
// the string does not own its text).
struct ZtFwString
{
    char16_t* str;
    size_t length;
    void (*dtor)(char16_t* str);
};

struct ZtFwStringUtf8
{
    char* str;
    size_t length;
    void (*dtor)(char* str);
};

// A string the framework made for its caller, freed with cef_string_userfree_utf16_free.
typedef ZtFwString* ZtFwStringUserFree;

// A multimap of strings (request headers), reached only through the cef_string_multimap entries.
typedef struct ZtFwStringMultimapOpaque* ZtFwStringMultimap;

// The framework's value type codes.
enum : int32_t
{
    kZtFwValueInvalid = 0,
    kZtFwValueNull = 1,
    kZtFwValueBool = 2,
    kZtFwValueInt = 3,
    kZtFwValueDouble = 4,
    kZtFwValueString = 5,
    kZtFwValueBinary = 6,
    kZtFwValueDictionary = 7,
    kZtFwValueList = 8,
};

// Network error codes of loads that the library gives a meaning to.
enum : int32_t
{
    kZtFwErrorAborted = -3,
    kZtFwErrorUnknownUrlScheme = -302,
};

// The processes a process message can be sent to.
enum : int32_t
{
    kZtFwProcessBrowser = 0,
    kZtFwProcessRenderer = 1,
};

class ZtFwRefCounted
{
public:
    virtual void AddRef() = 0;
    // True when this was the last reference.
    virtual bool Release() = 0;

protected:
    virtual ~ZtFwRefCounted() = default;
};

class ZtFwDictionaryValue;

class ZtFwListValue : public ZtFwRefCounted
{
public:
    virtual bool SetSize(size_t size) = 0;
    virtual size_t GetSize() = 0;
    virtual int32_t GetType(size_t index) = 0;
    virtual bool GetBool(size_t index) = 0;
    virtual int32_t GetInt(size_t index) = 0;
    virtual double GetDouble(size_t index) = 0;
    virtual ZtFwStringUserFree GetString(size_t index) = 0;
    virtual ZtFwDictionaryValue* GetDictionary(size_t index) = 0;
    virtual ZtFwListValue* GetList(size_t index) = 0;
    // The setters grow the list to reach the index.
    virtual bool SetNull(size_t index) = 0;
    virtual bool SetBool(size_t index, bool value) = 0;
    virtual bool SetInt(size_t index, int32_t value) = 0;
    virtual bool SetDouble(size_t index, double value) = 0;
    virtual bool SetString(size_t index, const ZtFwString* value) = 0;
    // Lists and dictionaries stored are copied.
    virtual bool SetDictionary(size_t index, ZtFwDictionaryValue* value) = 0;
    virtual bool SetList(size_t index, ZtFwListValue* value) = 0;
    virtual ZtFwListValue* Copy() = 0;
};

class ZtFwDictionaryValue : public ZtFwRefCounted
{
public:
    virtual size_t GetSize() = 0;
    // The key at a position, in the order keys were first set.
    virtual ZtFwStringUserFree GetKey(size_t index) = 0;
    virtual int32_t GetType(const ZtFwString* key) = 0;
    virtual bool GetBool(const ZtFwString* key) = 0;
    virtual int32_t GetInt(const ZtFwString* key) = 0;
    virtual double GetDouble(const ZtFwString* key) = 0;
    virtual ZtFwStringUserFree GetString(const ZtFwString* key) = 0;
    virtual ZtFwDictionaryValue* GetDictionary(const ZtFwString* key) = 0;
    virtual ZtFwListValue* GetList(const ZtFwString* key) = 0;
    virtual bool SetNull(const ZtFwString* key) = 0;
    virtual bool SetBool(const ZtFwString* key, bool value) = 0;
    virtual bool SetInt(const ZtFwString* key, int32_t value) = 0;
    virtual bool SetDouble(const ZtFwString* key, double value) = 0;
    virtual bool SetString(const ZtFwString* key, const ZtFwString* value) = 0;
    virtual bool SetDictionary(const ZtFwString* key, ZtFwDictionaryValue* value) = 0;
    virtual bool SetList(const ZtFwString* key, ZtFwListValue* value) = 0;
};

class ZtFwProcessMessage : public ZtFwRefCounted
{
public:
    virtual ZtFwStringUserFree GetName() = 0;
    // The message's own argument list (a reference for the caller).
    virtual ZtFwListValue* GetArgumentList() = 0;
};

// Receives a text the framework produces later (the page source).
class ZtFwStringVisitor : public ZtFwRefCounted
{
public:
    virtual void Visit(const ZtFwString* text) = 0;
};

class ZtFwFrame : public ZtFwRefCounted
{
public:
    virtual void LoadUrl(const ZtFwString* url) = 0;
    // Loads the text as the document of the address.
    virtual void LoadString(const ZtFwString* text, const ZtFwString* url) = 0;
    virtual void GetSource(ZtFwStringVisitor* visitor) = 0;
    virtual ZtFwStringUserFree GetUrl() = 0;
    virtual int64_t GetIdentifier() = 0;
    virtual bool IsMain() = 0;
};

class ZtFwBrowserHost;

class ZtFwBrowser : public ZtFwRefCounted
{
public:
    virtual ZtFwBrowserHost* GetHost() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual ZtFwFrame* GetMainFrame() = 0;
    virtual int32_t GetIdentifier() = 0;
    // True when the message was sent.
    virtual bool SendProcessMessage(int32_t target_process, ZtFwProcessMessage* message) = 0;
};

class ZtFwBrowserHost : public ZtFwRefCounted
{
public:
    // Closes the browser; the client hears it through DoClose and OnBeforeClose.
    virtual void CloseBrowser(bool force) = 0;
    // The X window of the browser's view (0 when it has none).
    virtual unsigned long GetWindowHandle() = 0;
    // Places the view inside a parent X window: the view's rectangle and the part of it that
    // shows, both in the parent's coordinates, and whether it shows at all.
    virtual void SetPlacement(unsigned long parent_window, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                              int32_t clip_height, int32_t view_x, int32_t view_y, int32_t view_width,
                              int32_t view_height, bool visible) = 0;
};

class ZtFwRequest : public ZtFwRefCounted
{
public:
    virtual ZtFwStringUserFree GetUrl() = 0;
    // Copies the request's headers into the map.
    virtual void GetHeaderMap(ZtFwStringMultimap headers) = 0;
    virtual void SetHeaderMap(ZtFwStringMultimap headers) = 0;
};

class ZtFwContextMenuModel : public ZtFwRefCounted
{
public:
    virtual bool Clear() = 0;
    virtual size_t GetCount() = 0;
};

class ZtFwAuthCallback : public ZtFwRefCounted
{
public:
    virtual void Continue(const ZtFwString* user_name, const ZtFwString* password) = 0;
    virtual void Cancel() = 0;
};

// The library's side: every notification of one browser (and of the pop-ups it opens) arrives here,
// on the thread that runs the framework's user interface.
class ZtFwClient : public ZtFwRefCounted
{
public:
    // True cancels the pop-up.
    virtual bool OnBeforePopup(ZtFwBrowser* browser, ZtFwFrame* frame, const ZtFwString* target_url) = 0;
    virtual void OnAfterCreated(ZtFwBrowser* browser) = 0;
    // True when the client has closed the browser's window itself.
    virtual bool DoClose(ZtFwBrowser* browser) = 0;
    virtual void OnBeforeClose(ZtFwBrowser* browser) = 0;
    // True cancels the navigation.
    virtual bool OnBeforeBrowse(ZtFwBrowser* browser, ZtFwFrame* frame, ZtFwRequest* request,
                                bool is_redirect) = 0;
    // True cancels the load; the client may change the request's headers.
    virtual bool OnBeforeResourceLoad(ZtFwBrowser* browser, ZtFwFrame* frame, ZtFwRequest* request) = 0;
    // True when the client answers through the callback, false refuses at once.
    virtual bool GetAuthCredentials(ZtFwBrowser* browser, ZtFwFrame* frame, bool is_proxy,
                                    const ZtFwString* host, int32_t port, const ZtFwString* realm,
                                    const ZtFwString* scheme, ZtFwAuthCallback* callback) = 0;
    virtual void OnLoadStart(ZtFwBrowser* browser, ZtFwFrame* frame) = 0;
    virtual void OnLoadEnd(ZtFwBrowser* browser, ZtFwFrame* frame, int32_t http_status) = 0;
    virtual void OnLoadError(ZtFwBrowser* browser, ZtFwFrame* frame, int32_t error_code,
                             const ZtFwString* error_text, const ZtFwString* failed_url) = 0;
    virtual void OnBeforeContextMenu(ZtFwBrowser* browser, ZtFwFrame* frame, ZtFwContextMenuModel* model) = 0;
    // True refuses a drag that enters the browser.
    virtual bool OnDragEnter(ZtFwBrowser* browser) = 0;
    virtual bool OnProcessMessageReceived(ZtFwBrowser* browser, int32_t source_process,
                                          ZtFwProcessMessage* message) = 0;
};

struct ZtFwMainArgs
{
    int argc;
    char** argv;
};

// Process-wide settings: their size first, so that the framework can tell versions apart.
struct ZtFwSettings
{
    size_t size;
    int32_t no_sandbox;
    int32_t multi_threaded_message_loop;
    int32_t command_line_args_disabled;
    int32_t log_severity;
    ZtFwString browser_subprocess_path;
    ZtFwString locales_dir_path;
    ZtFwString resources_dir_path;
};

struct ZtFwBrowserSettings
{
    size_t size;
};

// Where a browser's view goes: a child of the parent X window at the rectangle.
struct ZtFwWindowInfo
{
    unsigned long parent_window;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct ZtFwUrlParts
{
    ZtFwString address;
    ZtFwString scheme;
    ZtFwString host;
    ZtFwString port;
    ZtFwString path;
};

// The hash of this interface's version; a framework library answering another is refused.
inline constexpr const char* kZtFwApiHash = "5f3a9c1e7b2d4a6083e1f9c7d5b3a1e2c4f60718";

// The entry points' shapes, as the framework library exports them under their names.
typedef int (*ZtFwExecuteProcessEntry)(const ZtFwMainArgs* args, void* application, void* sandbox_info);
typedef int (*ZtFwInitializeEntry)(const ZtFwMainArgs* args, const ZtFwSettings* settings, void* application,
                                   void* sandbox_info);
typedef void (*ZtFwShutdownEntry)(void);
typedef int (*ZtFwCreateBrowserEntry)(const ZtFwWindowInfo* window_info, ZtFwClient* client,
                                      const ZtFwString* url, const ZtFwBrowserSettings* settings,
                                      void* request_context);
typedef const char* (*ZtFwApiHashEntry)(int entry);
typedef ZtFwProcessMessage* (*ZtFwProcessMessageCreateEntry)(const ZtFwString* name);
typedef ZtFwListValue* (*ZtFwListValueCreateEntry)(void);
typedef int (*ZtFwParseUrlEntry)(const ZtFwString* url, ZtFwUrlParts* parts);
typedef int (*ZtFwUtf8ToUtf16Entry)(const char* src, size_t src_length, ZtFwString* output);
typedef int (*ZtFwUtf16ToUtf8Entry)(const char16_t* src, size_t src_length, ZtFwStringUtf8* output);
typedef void (*ZtFwUtf16ClearEntry)(ZtFwString* string);
typedef void (*ZtFwUtf8ClearEntry)(ZtFwStringUtf8* string);
typedef int (*ZtFwUtf16SetEntry)(const char16_t* src, size_t src_length, ZtFwString* output, int copy);
typedef int (*ZtFwUtf16CompareEntry)(const ZtFwString* a, const ZtFwString* b);
typedef void (*ZtFwUserFreeUtf16FreeEntry)(ZtFwStringUserFree string);
typedef ZtFwStringMultimap (*ZtFwMultimapAllocEntry)(void);
typedef size_t (*ZtFwMultimapSizeEntry)(ZtFwStringMultimap map);
typedef int (*ZtFwMultimapKeyEntry)(ZtFwStringMultimap map, size_t index, ZtFwString* key);
typedef int (*ZtFwMultimapValueEntry)(ZtFwStringMultimap map, size_t index, ZtFwString* value);
typedef int (*ZtFwMultimapAppendEntry)(ZtFwStringMultimap map, const ZtFwString* key,
                                       const ZtFwString* value);
typedef void (*ZtFwMultimapClearEntry)(ZtFwStringMultimap map);
typedef void (*ZtFwMultimapFreeEntry)(ZtFwStringMultimap map);
