// The web framework's library, loaded at run time with every entry point the framework interface
// calls resolved by name (see cef_library.cpp).
#pragma once

#include "browser/framework_interface.h"

// This host's framework library: the engine's own, over the desktop's web engine, found beside the
// program or in the build's library folder.
inline constexpr const char* kZtCefLibraryName = "libzt_web_framework.so";
// The framework's own library, still taken when it is installed beside the program.
inline constexpr const char* kZtCefFrameworkLibraryName = "libcef.so";

// True when the library was loaded and every entry point resolved; a library lacking any of them
// is unloaded again.
bool ZtCefLibraryLoad(const char* path);
bool ZtCefLibraryLoadDefault();
// The resolved address of one entry point of the loaded library, or null.
void* ZtCefLibraryGetEntry(const char* name);

// Forwarding functions: each calls the entry point of the same name through the table, and answers
// 0, false or null while no library is loaded.
namespace ZtCef {
int cef_execute_process(const ZtFwMainArgs* args, void* application, void* sandbox_info);
int cef_initialize(const ZtFwMainArgs* args, const ZtFwSettings* settings, void* application,
                   void* sandbox_info);
void cef_shutdown();
int cef_browser_host_create_browser(const ZtFwWindowInfo* window_info, ZtFwClient* client,
                                    const ZtFwString* url, const ZtFwBrowserSettings* settings,
                                    void* request_context);
const char* cef_api_hash(int entry);
ZtFwProcessMessage* cef_process_message_create(const ZtFwString* name);
ZtFwListValue* cef_list_value_create();
int cef_parse_url(const ZtFwString* url, ZtFwUrlParts* parts);
int cef_string_utf8_to_utf16(const char* src, size_t src_length, ZtFwString* output);
int cef_string_utf16_to_utf8(const char16_t* src, size_t src_length, ZtFwStringUtf8* output);
void cef_string_utf16_clear(ZtFwString* string);
void cef_string_utf8_clear(ZtFwStringUtf8* string);
int cef_string_utf16_set(const char16_t* src, size_t src_length, ZtFwString* output, int copy);
int cef_string_utf16_cmp(const ZtFwString* a, const ZtFwString* b);
void cef_string_userfree_utf16_free(ZtFwStringUserFree string);
ZtFwStringMultimap cef_string_multimap_alloc();
size_t cef_string_multimap_size(ZtFwStringMultimap map);
int cef_string_multimap_key(ZtFwStringMultimap map, size_t index, ZtFwString* key);
int cef_string_multimap_value(ZtFwStringMultimap map, size_t index, ZtFwString* value);
int cef_string_multimap_append(ZtFwStringMultimap map, const ZtFwString* key, const ZtFwString* value);
void cef_string_multimap_clear(ZtFwStringMultimap map);
void cef_string_multimap_free(ZtFwStringMultimap map);
} // namespace ZtCef
