// The binding of the web framework's library: it is not linked to the engine but loaded when the
// first browser factory is made, and every entry point the framework interface may call is looked
// up by name and kept in one table. A library that lacks any of the names is refused.

#include "browser/cef_library.h"

#include <dlfcn.h>

#include <cstring>

#include "engine/core/util.h"
#include "platform/win32/include/zt_win32_module.h"

namespace {

// The entry points, in the order they are resolved.
constexpr const char* kEntryNames[] = {
    "cef_add_cross_origin_whitelist_entry",
    "cef_add_web_plugin_directory",
    "cef_add_web_plugin_path",
    "cef_api_hash",
    "cef_base64decode",
    "cef_base64encode",
    "cef_begin_tracing",
    "cef_binary_value_create",
    "cef_browser_host_create_browser",
    "cef_browser_host_create_browser_sync",
    "cef_clear_cross_origin_whitelist",
    "cef_clear_scheme_handler_factories",
    "cef_command_line_create",
    "cef_command_line_get_global",
    "cef_cookie_manager_create_manager",
    "cef_cookie_manager_get_global_manager",
    "cef_create_url",
    "cef_currently_on",
    "cef_dictionary_value_create",
    "cef_do_message_loop_work",
    "cef_drag_data_create",
    "cef_enable_highdpi_support",
    "cef_end_tracing",
    "cef_execute_process",
    "cef_force_web_plugin_shutdown",
    "cef_format_url_for_security_display",
    "cef_get_extensions_for_mime_type",
    "cef_get_geolocation",
    "cef_get_mime_type",
    "cef_get_min_log_level",
    "cef_get_path",
    "cef_get_vlog_level",
    "cef_initialize",
    "cef_is_web_plugin_unstable",
    "cef_launch_process",
    "cef_list_value_create",
    "cef_log",
    "cef_now_from_system_trace_time",
    "cef_parse_csscolor",
    "cef_parse_json",
    "cef_parse_jsonand_return_error",
    "cef_parse_url",
    "cef_post_data_create",
    "cef_post_data_element_create",
    "cef_post_delayed_task",
    "cef_post_task",
    "cef_print_settings_create",
    "cef_process_message_create",
    "cef_quit_message_loop",
    "cef_refresh_web_plugins",
    "cef_register_extension",
    "cef_register_scheme_handler_factory",
    "cef_register_web_plugin_crash",
    "cef_remove_cross_origin_whitelist_entry",
    "cef_remove_web_plugin_path",
    "cef_request_context_create_context",
    "cef_request_context_get_global_context",
    "cef_request_create",
    "cef_resource_bundle_get_global",
    "cef_response_create",
    "cef_run_message_loop",
    "cef_set_osmodal_loop",
    "cef_shutdown",
    "cef_stream_reader_create_for_data",
    "cef_stream_reader_create_for_file",
    "cef_stream_reader_create_for_handler",
    "cef_stream_writer_create_for_file",
    "cef_stream_writer_create_for_handler",
    "cef_string_ascii_to_utf16",
    "cef_string_ascii_to_wide",
    "cef_string_list_alloc",
    "cef_string_list_append",
    "cef_string_list_clear",
    "cef_string_list_copy",
    "cef_string_list_free",
    "cef_string_list_size",
    "cef_string_list_value",
    "cef_string_map_alloc",
    "cef_string_map_append",
    "cef_string_map_clear",
    "cef_string_map_find",
    "cef_string_map_free",
    "cef_string_map_key",
    "cef_string_map_size",
    "cef_string_map_value",
    "cef_string_multimap_alloc",
    "cef_string_multimap_append",
    "cef_string_multimap_clear",
    "cef_string_multimap_enumerate",
    "cef_string_multimap_find_count",
    "cef_string_multimap_free",
    "cef_string_multimap_key",
    "cef_string_multimap_size",
    "cef_string_multimap_value",
    "cef_string_userfree_utf16_alloc",
    "cef_string_userfree_utf16_free",
    "cef_string_userfree_utf8_alloc",
    "cef_string_userfree_utf8_free",
    "cef_string_userfree_wide_alloc",
    "cef_string_userfree_wide_free",
    "cef_string_utf16_clear",
    "cef_string_utf16_cmp",
    "cef_string_utf16_set",
    "cef_string_utf16_to_utf8",
    "cef_string_utf16_to_wide",
    "cef_string_utf8_clear",
    "cef_string_utf8_cmp",
    "cef_string_utf8_set",
    "cef_string_utf8_to_utf16",
    "cef_string_utf8_to_wide",
    "cef_string_wide_clear",
    "cef_string_wide_cmp",
    "cef_string_wide_set",
    "cef_string_wide_to_utf16",
    "cef_string_wide_to_utf8",
    "cef_task_runner_get_for_current_thread",
    "cef_task_runner_get_for_thread",
    "cef_time_delta",
    "cef_time_from_doublet",
    "cef_time_now",
    "cef_time_to_doublet",
    "cef_time_to_timet",
    "cef_trace_counter",
    "cef_trace_counter_id",
    "cef_trace_event_async_begin",
    "cef_trace_event_async_end",
    "cef_trace_event_async_step_into",
    "cef_trace_event_async_step_past",
    "cef_trace_event_begin",
    "cef_trace_event_end",
    "cef_trace_event_instant",
    "cef_unregister_internal_web_plugin",
    "cef_uridecode",
    "cef_uriencode",
    "cef_urlrequest_create",
    "cef_v8context_get_current_context",
    "cef_v8context_get_entered_context",
    "cef_v8context_in_context",
    "cef_v8stack_trace_get_current",
    "cef_v8value_create_array",
    "cef_v8value_create_bool",
    "cef_v8value_create_date",
    "cef_v8value_create_double",
    "cef_v8value_create_function",
    "cef_v8value_create_int",
    "cef_v8value_create_null",
    "cef_v8value_create_object",
    "cef_v8value_create_string",
    "cef_v8value_create_uint",
    "cef_v8value_create_undefined",
    "cef_value_create",
    "cef_version_info",
    "cef_visit_web_plugin_info",
    "cef_write_json",
    "cef_xml_reader_create",
    "cef_zip_reader_create",
    "create_context_shared",
};

// Taken from the array itself, so the table, the search loops and the bounds check below follow
// when a name is added or removed.
constexpr uint32_t kEntryCount = sizeof(kEntryNames) / sizeof(kEntryNames[0]);
// Pins the size of the list: adding or dropping a name stops the build until this number is
// changed with it. The order of the names is free, since positions are looked up by name.
static_assert(kEntryCount == 157, "the framework interface binds 157 entry points");

// Set only after every name has been resolved, so a non-null value means a complete table. It also
// gates ZtCefLibraryGetEntry.
void* s_library = nullptr;
// Runs parallel to kEntryNames: the address at position i belongs to the name at position i.
void* s_entries[kEntryCount] = {};

// A string comparison that can run at compile time, which EntryIndex needs. It stops at the first
// difference or at the end of the first string and compares the characters there:
// "cef_trace_counter" against "cef_trace_counter_id" stops at the terminator against '_' and gives
// false, so a prefix never passes for a match.
constexpr bool SameName(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The table position of an entry point, found when the program is compiled.
constexpr uint32_t EntryIndex(const char* name)
{
    // The first match wins; "cef_add_cross_origin_whitelist_entry" gives 0 and "cef_api_hash"
    // gives 3.
    for (uint32_t i = 0; i < kEntryCount; ++i)
        if (SameName(kEntryNames[i], name)) return i;
    // One past the last valid position, here 157, stands for "not found"; the assertion in Bound
    // turns it into a build error.
    return kEntryCount;
}

// The position is a template argument, which forces EntryIndex to run in the compiler. At run time
// a forwarding call costs one table read and no string search.
template <uint32_t kIndex, typename Entry> Entry Bound()
{
    static_assert(kIndex < kEntryCount, "not an entry point of the framework interface");
    // The slot holds an untyped address, and the cast takes the caller's word for its signature.
    // The compiler cannot check that the type fits the name, so both must be changed together.
    return reinterpret_cast<Entry>(s_entries[kIndex]);
}

// The name is only turned into a string, never used as an identifier, so it does not refer to the
// forwarding function of the same name. A misspelled name fails to compile.
#define ZT_CEF_ENTRY(name, type) Bound<EntryIndex(#name), type>()

// The resolver is passed in because the two loaders below look names up differently. The result is
// true only if each name has an address.
bool ResolveAll(void* library, void* (*resolve)(void*, const char*))
{
    for (uint32_t i = 0; i < kEntryCount; ++i) {
        void* entry = resolve(library, kEntryNames[i]);
        // The first missing name ends the work; the callers then leave s_library null.
        if (entry == nullptr) return false;
        s_entries[i] = entry;
    }
    return true;
}

// Gives the utility lookup the signature ResolveAll takes; ZtCefLibraryLoadDefault hands over
// dlsym directly instead.
void* HostResolve(void* library, const char* name)
{
    return ZtUtilResolveSymbol(library, name);
}

} // namespace

// Loads one library by path and fills the table from it. On false, s_library is null, whatever was
// loaded before.
bool ZtCefLibraryLoad(const char* path)
{
    // Cleared before anything can fail, so ZtCefLibraryGetEntry answers null after a failed load.
    s_library = nullptr;
    void* library = ZtUtilLoadLibrary(path);
    if (library == nullptr) return false;
    if (!ResolveAll(library, HostResolve)) {
        // Gives back the reference taken just above, since a library that lacks a name is not
        // used.
        ZtUtilUnloadLibrary(library);
        return false;
    }
    // The library stays loaded until the process ends; a later load only adds a reference.
    s_library = library;
    return true;
}

// Tries the engine's own library first and the framework's own second; the result is false only
// when both attempts fail.
bool ZtCefLibraryLoadDefault()
{
    // The engine's own framework library is one of its toolkit libraries; loaded once, it stays.
    s_library = nullptr;
    // The handle goes straight to dlsym, so it has to be one from the system's loader.
    void* library = ZtWin32LoadHostLibrary(kZtCefLibraryName);
    if (library != nullptr && ResolveAll(library, dlsym)) {
        s_library = library;
        return true;
    }
    // ResolveAll starts again at position 0, so after success all 157 addresses come from this
    // second library and none from the first.
    return ZtCefLibraryLoad(kZtCefFrameworkLibraryName);
}

// The lookup for names known only at run time; the forwarding functions use ZT_CEF_ENTRY instead.
// Null is the answer for a null name, for an unlisted name and while no library is loaded.
void* ZtCefLibraryGetEntry(const char* name)
{
    if (s_library == nullptr || name == nullptr) return nullptr;
    for (uint32_t i = 0; i < kEntryCount; ++i) {
        if (__builtin_strcmp(kEntryNames[i], name) == 0) return s_entries[i];
    }
    return nullptr;
}

namespace ZtCef {

// The fallback 0 differs from the -1 that InitializeFramework waits for, so without an entry point
// initialization does not go on.
int cef_execute_process(const ZtFwMainArgs* args, void* application, void* sandbox_info)
{
    auto entry = ZT_CEF_ENTRY(cef_execute_process, ZtFwExecuteProcessEntry);
    return entry != nullptr ? entry(args, application, sandbox_info) : 0;
}

// Non-zero means success, so the fallback 0 reads as a failed initialization.
int cef_initialize(const ZtFwMainArgs* args, const ZtFwSettings* settings, void* application,
                   void* sandbox_info)
{
    auto entry = ZT_CEF_ENTRY(cef_initialize, ZtFwInitializeEntry);
    return entry != nullptr ? entry(args, settings, application, sandbox_info) : 0;
}

// Does nothing without an entry point, so the factory's destructor needs no check of its own for
// the table.
void cef_shutdown()
{
    auto entry = ZT_CEF_ENTRY(cef_shutdown, ZtFwShutdownEntry);
    if (entry != nullptr) entry();
}

// Non-zero says only that the request was accepted. The browser itself arrives later through
// ZtCefBrowser::OnBrowserCreated.
int cef_browser_host_create_browser(const ZtFwWindowInfo* window_info, ZtFwClient* client,
                                    const ZtFwString* url, const ZtFwBrowserSettings* settings,
                                    void* request_context)
{
    auto entry = ZT_CEF_ENTRY(cef_browser_host_create_browser, ZtFwCreateBrowserEntry);
    return entry != nullptr ? entry(window_info, client, url, settings, request_context) : 0;
}

// A null answer makes InitializeFramework refuse the library, just as a different hash does.
const char* cef_api_hash(int which)
{
    auto entry = ZT_CEF_ENTRY(cef_api_hash, ZtFwApiHashEntry);
    return entry != nullptr ? entry(which) : nullptr;
}

// The caller owns the returned message and must release it, as EvaluateJavaScript does.
ZtFwProcessMessage* cef_process_message_create(const ZtFwString* name)
{
    auto entry = ZT_CEF_ENTRY(cef_process_message_create, ZtFwProcessMessageCreateEntry);
    return entry != nullptr ? entry(name) : nullptr;
}

// The new list carries one reference for the caller. Null is possible, and the browser checks for
// it before each use.
ZtFwListValue* cef_list_value_create()
{
    auto entry = ZT_CEF_ENTRY(cef_list_value_create, ZtFwListValueCreateEntry);
    return entry != nullptr ? entry() : nullptr;
}

// With the fallback 0, parts is left as the caller passed it.
int cef_parse_url(const ZtFwString* url, ZtFwUrlParts* parts)
{
    auto entry = ZT_CEF_ENTRY(cef_parse_url, ZtFwParseUrlEntry);
    return entry != nullptr ? entry(url, parts) : 0;
}

// src_length counts bytes without a terminator. The output owns a framework buffer that
// cef_string_utf16_clear gives back.
int cef_string_utf8_to_utf16(const char* src, size_t src_length, ZtFwString* output)
{
    auto entry = ZT_CEF_ENTRY(cef_string_utf8_to_utf16, ZtFwUtf8ToUtf16Entry);
    return entry != nullptr ? entry(src, src_length, output) : 0;
}

// Here src_length counts UTF-16 units, not characters: one outside the basic plane takes two. The
// output must be given back with cef_string_utf8_clear.
int cef_string_utf16_to_utf8(const char16_t* src, size_t src_length, ZtFwStringUtf8* output)
{
    auto entry = ZT_CEF_ENTRY(cef_string_utf16_to_utf8, ZtFwUtf16ToUtf8Entry);
    return entry != nullptr ? entry(src, src_length, output) : 0;
}

// Frees the text a string owns, not the structure itself, which may therefore live on the stack.
void cef_string_utf16_clear(ZtFwString* string)
{
    auto entry = ZT_CEF_ENTRY(cef_string_utf16_clear, ZtFwUtf16ClearEntry);
    if (entry != nullptr) entry(string);
}

void cef_string_utf8_clear(ZtFwStringUtf8* string)
{
    auto entry = ZT_CEF_ENTRY(cef_string_utf8_clear, ZtFwUtf8ClearEntry);
    if (entry != nullptr) entry(string);
}

// A non-zero copy duplicates the text; with 0 the output only refers to src, which must then
// outlive it.
int cef_string_utf16_set(const char16_t* src, size_t src_length, ZtFwString* output, int copy)
{
    auto entry = ZT_CEF_ENTRY(cef_string_utf16_set, ZtFwUtf16SetEntry);
    return entry != nullptr ? entry(src, src_length, output, copy) : 0;
}

// 0 means equal, and it is also the answer while there is no entry point.
int cef_string_utf16_cmp(const ZtFwString* a, const ZtFwString* b)
{
    auto entry = ZT_CEF_ENTRY(cef_string_utf16_cmp, ZtFwUtf16CompareEntry);
    return entry != nullptr ? entry(a, b) : 0;
}

// Frees the structure together with any text it still owns, which is why ZtCefString::Adopt
// empties it first.
void cef_string_userfree_utf16_free(ZtFwStringUserFree string)
{
    auto entry = ZT_CEF_ENTRY(cef_string_userfree_utf16_free, ZtFwUserFreeUtf16FreeEntry);
    if (entry != nullptr) entry(string);
}

ZtFwStringMultimap cef_string_multimap_alloc()
{
    auto entry = ZT_CEF_ENTRY(cef_string_multimap_alloc, ZtFwMultimapAllocEntry);
    return entry != nullptr ? entry() : nullptr;
}

// Valid indexes for the key and value functions run from 0 to one below this size; the fallback 0
// makes such a loop end at once.
size_t cef_string_multimap_size(ZtFwStringMultimap map)
{
    auto entry = ZT_CEF_ENTRY(cef_string_multimap_size, ZtFwMultimapSizeEntry);
    return entry != nullptr ? entry(map) : 0;
}

int cef_string_multimap_key(ZtFwStringMultimap map, size_t index, ZtFwString* key)
{
    auto entry = ZT_CEF_ENTRY(cef_string_multimap_key, ZtFwMultimapKeyEntry);
    return entry != nullptr ? entry(map, index, key) : 0;
}

int cef_string_multimap_value(ZtFwStringMultimap map, size_t index, ZtFwString* value)
{
    auto entry = ZT_CEF_ENTRY(cef_string_multimap_value, ZtFwMultimapValueEntry);
    return entry != nullptr ? entry(map, index, value) : 0;
}

// A multimap keeps several values under one key, so appending a key again adds an entry instead of
// replacing one.
int cef_string_multimap_append(ZtFwStringMultimap map, const ZtFwString* key, const ZtFwString* value)
{
    auto entry = ZT_CEF_ENTRY(cef_string_multimap_append, ZtFwMultimapAppendEntry);
    return entry != nullptr ? entry(map, key, value) : 0;
}

// Empties the map but keeps it usable; cef_string_multimap_free ends its life.
void cef_string_multimap_clear(ZtFwStringMultimap map)
{
    auto entry = ZT_CEF_ENTRY(cef_string_multimap_clear, ZtFwMultimapClearEntry);
    if (entry != nullptr) entry(map);
}

void cef_string_multimap_free(ZtFwStringMultimap map)
{
    auto entry = ZT_CEF_ENTRY(cef_string_multimap_free, ZtFwMultimapFreeEntry);
    if (entry != nullptr) entry(map);
}

} // namespace ZtCef
