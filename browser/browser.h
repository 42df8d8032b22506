// The browser library's C interface: embedded web browsers made by a factory, their properties,
// navigation and script evaluation, and the callbacks that report requests and JavaScript calls
// back to the host. Module code binds these functions by name.
//
// Every function answers true on success unless its comment says otherwise; out-parameters are
// written only on success; a null object makes a function fail at once without any other effect.
// Text crosses as NUL-terminated UTF-8. Strings handed out are new foundation C strings the caller
// frees with ZtCStringFree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtBrowser;
class ZtBrowserFactory;
class ZtBrowserList;
class ZtBrowserDictionary;

typedef ZtBrowser* ZtBrowserRef;
typedef ZtBrowserFactory* ZtBrowserFactoryRef;
typedef ZtBrowserList* ZtBrowserListRef;
typedef ZtBrowserDictionary* ZtBrowserDictionaryRef;

// In pixels of the client area of the browser's parent view.
struct ZtBrowserRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// 0-3 are boolean properties, 4-7 string properties.
typedef uint32_t ZtBrowserProperty;
enum : uint32_t
{
    kZtBrowserPropertyVerticalScrollbarEnabled = 0,
    kZtBrowserPropertyHorizontalScrollbarEnabled = 1,
    kZtBrowserPropertyAllowNewWindows = 2,
    kZtBrowserPropertyEnableContextMenu = 3,
    kZtBrowserPropertyUrl = 4, // read only
    kZtBrowserPropertyHtmlText = 5,
    kZtBrowserPropertyUserAgent = 6,
    kZtBrowserPropertyJavaScriptHandlers = 7, // handler names separated by commas
};

typedef uint32_t ZtBrowserRequestType;
enum : uint32_t
{
    // The main document moves to a new address.
    kZtBrowserRequestTypeNavigate = 0,
    // A document, in the main frame or a sub-frame, loads.
    kZtBrowserRequestTypeDocumentLoad = 1,
};

typedef uint32_t ZtBrowserRequestState;
enum : uint32_t
{
    kZtBrowserRequestStateBegin = 0,
    kZtBrowserRequestStateComplete = 1,
    kZtBrowserRequestStateFailed = 2,
    // The address uses a scheme the browser cannot load, so the host may handle it.
    kZtBrowserRequestStateUnhandled = 3,
};

// Runs one turn of the host's event loop; false gives the library's wait up.
typedef bool (*ZtBrowserWaitFunction)(void);
// Makes a wait of the host in progress return early; called from any thread.
typedef void (*ZtBrowserBreakWaitFunction)(void);
// (context, browser, type, state, in a sub-frame, address, error text for Failed or null); the
// strings are valid only during the call; the result is ignored.
typedef bool (*ZtBrowserRequestCallback)(void* context, ZtBrowserRef browser, ZtBrowserRequestType type,
                                         ZtBrowserRequestState state, bool in_frame, const char* url,
                                         const char* error);
// (context, browser, handler name, arguments valid during the call); the result is ignored.
typedef bool (*ZtBrowserJavaScriptCallback)(void* context, ZtBrowserRef browser, const char* handler,
                                            ZtBrowserListRef params);
typedef void (*ZtBrowserRunloopCallback)(void* context);
typedef bool (*ZtBrowserAllocateCallback)(size_t size, void*& r_block);
typedef void (*ZtBrowserDeallocateCallback)(void* block);
typedef bool (*ZtBrowserReallocateCallback)(void* block, size_t new_size, void*& r_block);

// ---- Library set-up.

ZT_EXPORT bool ZtBrowserLibraryInitialize(void);
// Destroys every factory made so far, whatever its reference count.
ZT_EXPORT void ZtBrowserLibraryFinalize(void);
ZT_EXPORT bool ZtBrowserLibrarySetWaitFunction(ZtBrowserWaitFunction wait);
ZT_EXPORT bool ZtBrowserLibrarySetBreakWaitFunction(ZtBrowserBreakWaitFunction break_wait);
// The callback the host calls on every turn of its run loop, with a null context.
ZT_EXPORT bool ZtBrowserLibraryGetRunloopCallback(ZtBrowserRunloopCallback& r_callback, void*& r_context);
// Null restores the C library's allocator.
ZT_EXPORT bool ZtBrowserLibrarySetAllocator(ZtBrowserAllocateCallback allocate);
ZT_EXPORT bool ZtBrowserLibrarySetDeallocator(ZtBrowserDeallocateCallback deallocate);
ZT_EXPORT bool ZtBrowserLibrarySetReallocator(ZtBrowserReallocateCallback reallocate);

// ---- Factories and browsers.

// Null, empty or "default" (any case) takes the first row that gives a factory; any other
// identifier names its row ignoring case. The factory stays owned by the library.
ZT_EXPORT bool ZtBrowserFactoryGet(const char* factory_id, ZtBrowserFactoryRef& r_factory);
// The new browser's one reference belongs to the caller.
ZT_EXPORT bool ZtBrowserFactoryCreateBrowser(ZtBrowserFactoryRef factory, void* display, void* parent_view,
                                             ZtBrowserRef& r_browser);
// Answers the browser (null for null).
ZT_EXPORT ZtBrowserRef ZtBrowserRetain(ZtBrowserRef browser);
ZT_EXPORT void ZtBrowserRelease(ZtBrowserRef browser);
// The browser's native view, or null when it has none.
ZT_EXPORT void* ZtBrowserGetNativeLayer(ZtBrowserRef browser);
ZT_EXPORT bool ZtBrowserGetRect(ZtBrowserRef browser, ZtBrowserRect& r_rect);
ZT_EXPORT bool ZtBrowserSetRect(ZtBrowserRef browser, const ZtBrowserRect& rect);
ZT_EXPORT bool ZtBrowserGetBoolProperty(ZtBrowserRef browser, ZtBrowserProperty property, bool& r_value);
ZT_EXPORT bool ZtBrowserSetBoolProperty(ZtBrowserRef browser, ZtBrowserProperty property, bool value);
ZT_EXPORT bool ZtBrowserGetStringProperty(ZtBrowserRef browser, ZtBrowserProperty property, char*& r_value);
ZT_EXPORT bool ZtBrowserSetStringProperty(ZtBrowserRef browser, ZtBrowserProperty property,
                                          const char* value);
ZT_EXPORT bool ZtBrowserGoBack(ZtBrowserRef browser);
ZT_EXPORT bool ZtBrowserGoForward(ZtBrowserRef browser);
ZT_EXPORT bool ZtBrowserGoToURL(ZtBrowserRef browser, const char* url);
ZT_EXPORT bool ZtBrowserEvaluateJavaScript(ZtBrowserRef browser, const char* script, char*& r_result);
// A null callback clears the handler.
ZT_EXPORT bool ZtBrowserSetRequestHandler(ZtBrowserRef browser, ZtBrowserRequestCallback callback,
                                          void* context);
ZT_EXPORT bool ZtBrowserSetJavaScriptHandler(ZtBrowserRef browser, ZtBrowserJavaScriptCallback callback,
                                             void* context);

// ---- Lists and dictionaries of typed values.

typedef uint32_t ZtBrowserValueType;
enum : uint32_t
{
    kZtBrowserValueTypeNone = 0,
    kZtBrowserValueTypeBoolean = 1,
    kZtBrowserValueTypeInteger = 2,
    kZtBrowserValueTypeDouble = 3,
    kZtBrowserValueTypeUTF8String = 4,
    kZtBrowserValueTypeList = 5,
    kZtBrowserValueTypeDictionary = 6,
};

// Strings stored are copied, lists and dictionaries stored are retained. Strings given out are
// new copies; lists, dictionaries and the key array given out are borrowed from the container.
ZT_EXPORT bool ZtBrowserListCreate(ZtBrowserListRef& r_list, uint32_t initial_size);
ZT_EXPORT ZtBrowserListRef ZtBrowserListRetain(ZtBrowserListRef list);
ZT_EXPORT void ZtBrowserListRelease(ZtBrowserListRef list);
ZT_EXPORT bool ZtBrowserListGetSize(ZtBrowserListRef list, uint32_t& r_size);
ZT_EXPORT bool ZtBrowserListGetType(ZtBrowserListRef list, uint32_t index, ZtBrowserValueType& r_type);
ZT_EXPORT bool ZtBrowserListGetBoolean(ZtBrowserListRef list, uint32_t index, bool& r_value);
ZT_EXPORT bool ZtBrowserListGetInteger(ZtBrowserListRef list, uint32_t index, int32_t& r_value);
ZT_EXPORT bool ZtBrowserListGetDouble(ZtBrowserListRef list, uint32_t index, double& r_value);
ZT_EXPORT bool ZtBrowserListGetUTF8String(ZtBrowserListRef list, uint32_t index, char*& r_value);
ZT_EXPORT bool ZtBrowserListGetList(ZtBrowserListRef list, uint32_t index, ZtBrowserListRef& r_value);
ZT_EXPORT bool ZtBrowserListGetDictionary(ZtBrowserListRef list, uint32_t index,
                                          ZtBrowserDictionaryRef& r_value);
ZT_EXPORT bool ZtBrowserListSetBoolean(ZtBrowserListRef list, uint32_t index, bool value);
ZT_EXPORT bool ZtBrowserListSetInteger(ZtBrowserListRef list, uint32_t index, int32_t value);
ZT_EXPORT bool ZtBrowserListSetDouble(ZtBrowserListRef list, uint32_t index, double value);
ZT_EXPORT bool ZtBrowserListSetUTF8String(ZtBrowserListRef list, uint32_t index, const char* value);
ZT_EXPORT bool ZtBrowserListSetList(ZtBrowserListRef list, uint32_t index, ZtBrowserListRef value);
ZT_EXPORT bool ZtBrowserListSetDictionary(ZtBrowserListRef list, uint32_t index,
                                          ZtBrowserDictionaryRef value);
ZT_EXPORT bool ZtBrowserListAppendBoolean(ZtBrowserListRef list, bool value);
ZT_EXPORT bool ZtBrowserListAppendInteger(ZtBrowserListRef list, int32_t value);
ZT_EXPORT bool ZtBrowserListAppendDouble(ZtBrowserListRef list, double value);
ZT_EXPORT bool ZtBrowserListAppendUTF8String(ZtBrowserListRef list, const char* value);
ZT_EXPORT bool ZtBrowserListAppendList(ZtBrowserListRef list, ZtBrowserListRef value);
ZT_EXPORT bool ZtBrowserListAppendDictionary(ZtBrowserListRef list, ZtBrowserDictionaryRef value);

// Keys keep the order and letter case of their first setting; lookups ignore case.
ZT_EXPORT bool ZtBrowserDictionaryCreate(ZtBrowserDictionaryRef& r_dictionary, uint32_t initial_capacity);
ZT_EXPORT ZtBrowserDictionaryRef ZtBrowserDictionaryRetain(ZtBrowserDictionaryRef dictionary);
ZT_EXPORT void ZtBrowserDictionaryRelease(ZtBrowserDictionaryRef dictionary);
ZT_EXPORT bool ZtBrowserDictionaryGetKeys(ZtBrowserDictionaryRef dictionary, char**& r_keys,
                                          uint32_t& r_count);
ZT_EXPORT bool ZtBrowserDictionaryGetKeyCount(ZtBrowserDictionaryRef dictionary, uint32_t& r_count);
ZT_EXPORT bool ZtBrowserDictionaryGetKey(ZtBrowserDictionaryRef dictionary, uint32_t index, char*& r_key);
ZT_EXPORT bool ZtBrowserDictionaryGetType(ZtBrowserDictionaryRef dictionary, const char* key,
                                          ZtBrowserValueType& r_type);
ZT_EXPORT bool ZtBrowserDictionaryGetBoolean(ZtBrowserDictionaryRef dictionary, const char* key,
                                             bool& r_value);
ZT_EXPORT bool ZtBrowserDictionaryGetInteger(ZtBrowserDictionaryRef dictionary, const char* key,
                                             int32_t& r_value);
ZT_EXPORT bool ZtBrowserDictionaryGetDouble(ZtBrowserDictionaryRef dictionary, const char* key,
                                            double& r_value);
ZT_EXPORT bool ZtBrowserDictionaryGetUTF8String(ZtBrowserDictionaryRef dictionary, const char* key,
                                                char*& r_value);
ZT_EXPORT bool ZtBrowserDictionaryGetList(ZtBrowserDictionaryRef dictionary, const char* key,
                                          ZtBrowserListRef& r_value);
ZT_EXPORT bool ZtBrowserDictionaryGetDictionary(ZtBrowserDictionaryRef dictionary, const char* key,
                                                ZtBrowserDictionaryRef& r_value);
ZT_EXPORT bool ZtBrowserDictionarySetBoolean(ZtBrowserDictionaryRef dictionary, const char* key, bool value);
ZT_EXPORT bool ZtBrowserDictionarySetInteger(ZtBrowserDictionaryRef dictionary, const char* key,
                                             int32_t value);
ZT_EXPORT bool ZtBrowserDictionarySetDouble(ZtBrowserDictionaryRef dictionary, const char* key, double value);
ZT_EXPORT bool ZtBrowserDictionarySetUTF8String(ZtBrowserDictionaryRef dictionary, const char* key,
                                                const char* value);
ZT_EXPORT bool ZtBrowserDictionarySetList(ZtBrowserDictionaryRef dictionary, const char* key,
                                          ZtBrowserListRef value);
ZT_EXPORT bool ZtBrowserDictionarySetDictionary(ZtBrowserDictionaryRef dictionary, const char* key,
                                                ZtBrowserDictionaryRef value);
