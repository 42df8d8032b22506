// The framework entry points the browser library binds but that nothing of this library provides:
// each answers 0 (nothing made, nothing done), so a caller sees the facility as absent.

#include "web_framework/framework_internal.h"

// Answers 0 from one shared body: it takes no parameters and touches no state, so the order of
// calls, or whether cef_initialize ran first, changes nothing. The one long return type covers
// what callers expect in different places: on 64-bit Linux it is as wide as a pointer, so the 0
// reads as a null object, a zero count or a false flag. An entry that gains a real body needs its
// real parameters too.
ZT_FW_ENTRY long cef_add_cross_origin_whitelist_entry(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_add_web_plugin_directory(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_add_web_plugin_path(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_base64decode(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_base64encode(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_begin_tracing(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_binary_value_create(void)
{
    return 0;
}

// No window, browser or notification comes of this call. A browser is made through
// cef_browser_host_create_browser, which reports it later through OnAfterCreated instead of
// returning it.
ZT_FW_ENTRY long cef_browser_host_create_browser_sync(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_clear_cross_origin_whitelist(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_clear_scheme_handler_factories(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_command_line_create(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_command_line_get_global(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_cookie_manager_create_manager(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_cookie_manager_get_global_manager(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_create_url(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_currently_on(void)
{
    return 0;
}

// Turns no loop. Pending work of the web engine waits until the host iterates GLib's main context
// itself.
ZT_FW_ENTRY long cef_do_message_loop_work(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_drag_data_create(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_enable_highdpi_support(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_end_tracing(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_force_web_plugin_shutdown(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_format_url_for_security_display(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_get_extensions_for_mime_type(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_get_geolocation(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_get_mime_type(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_get_min_log_level(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_get_path(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_get_vlog_level(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_is_web_plugin_unstable(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_launch_process(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_log(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_now_from_system_trace_time(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_parse_csscolor(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_parse_json(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_parse_jsonand_return_error(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_post_data_create(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_post_data_element_create(void)
{
    return 0;
}

// The task is neither queued nor run, and the 0 is the only sign of it, so a caller cannot wait
// for the task's effect.
ZT_FW_ENTRY long cef_post_delayed_task(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_post_task(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_print_settings_create(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_quit_message_loop(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_refresh_web_plugins(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_register_extension(void)
{
    return 0;
}

// Nothing is registered. IsLoadableScheme in framework_browser.cpp checks a fixed list of schemes,
// so a custom scheme stays unsupported whatever a caller passes here.
ZT_FW_ENTRY long cef_register_scheme_handler_factory(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_register_web_plugin_crash(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_remove_cross_origin_whitelist_entry(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_remove_web_plugin_path(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_request_context_create_context(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_request_context_get_global_context(void)
{
    return 0;
}

// A client meets request objects in the navigation callbacks, where each wraps a request of the
// web engine; it cannot build one of its own here.
ZT_FW_ENTRY long cef_request_create(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_resource_bundle_get_global(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_response_create(void)
{
    return 0;
}

// Does not block: code placed after this call runs at once, not after a later
// cef_quit_message_loop.
ZT_FW_ENTRY long cef_run_message_loop(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_set_osmodal_loop(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_stream_reader_create_for_data(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_stream_reader_create_for_file(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_stream_reader_create_for_handler(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_stream_writer_create_for_file(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_stream_writer_create_for_handler(void)
{
    return 0;
}

// With no parameters the body cannot reach the caller's output string, so that string keeps
// whatever it held before the call. The same goes for the other conversions that answer 0 here.
ZT_FW_ENTRY long cef_string_ascii_to_utf16(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_ascii_to_wide(void)
{
    return 0;
}

// The list entries agree with each other: no list is made, append stores nothing, size is 0 and
// free has nothing to release. Giving one of them a real body means giving it to the whole group,
// or a list made by one would be ignored by the next.
ZT_FW_ENTRY long cef_string_list_alloc(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_list_append(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_list_clear(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_list_copy(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_list_free(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_list_size(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_list_value(void)
{
    return 0;
}

// The map entries form a group in the same way as the list entries: a null map, nothing stored, a
// size of 0 and nothing to free.
ZT_FW_ENTRY long cef_string_map_alloc(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_map_append(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_map_clear(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_map_find(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_map_free(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_map_key(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_map_size(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_map_value(void)
{
    return 0;
}

// Request headers travel in a multimap, but its working entries are cef_string_multimap_append,
// size, key and value. Walking by index from 0 to the size is the way to read one, as
// Request::SetHeaderMap does.
ZT_FW_ENTRY long cef_string_multimap_enumerate(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_multimap_find_count(void)
{
    return 0;
}

// No block is handed out, so the matching free entry has nothing to release.
ZT_FW_ENTRY long cef_string_userfree_utf8_alloc(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_userfree_utf8_free(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_userfree_wide_alloc(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_userfree_wide_free(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_utf16_to_wide(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_utf8_cmp(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_utf8_set(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_utf8_to_wide(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_wide_clear(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_wide_cmp(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_wide_set(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_wide_to_utf16(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_string_wide_to_utf8(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_task_runner_get_for_current_thread(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_task_runner_get_for_thread(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_time_delta(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_time_from_doublet(void)
{
    return 0;
}

// The caller's time value is not filled in, so it holds after the call what it held before.
ZT_FW_ENTRY long cef_time_now(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_time_to_doublet(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_time_to_timet(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_trace_counter(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_trace_counter_id(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_trace_event_async_begin(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_trace_event_async_end(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_trace_event_async_step_into(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_trace_event_async_step_past(void)
{
    return 0;
}

// Begin, end and the other trace entries record nothing, so unbalanced pairs do no harm and a
// trace call costs no more than an empty function.
ZT_FW_ENTRY long cef_trace_event_begin(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_trace_event_end(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_trace_event_instant(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_unregister_internal_web_plugin(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_uridecode(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_uriencode(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_urlrequest_create(void)
{
    return 0;
}

// Page scripts run in JavaScriptCore, not V8. Their values reach the client as lists and
// dictionaries inside process messages, so the context and value entries from here on answer null.
ZT_FW_ENTRY long cef_v8context_get_current_context(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8context_get_entered_context(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8context_in_context(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8stack_trace_get_current(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_array(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_bool(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_date(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_double(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_function(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_int(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_null(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_object(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_string(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_uint(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_v8value_create_undefined(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_value_create(void)
{
    return 0;
}

// The answer is 0 whichever part of the version is asked for.
ZT_FW_ENTRY long cef_version_info(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_visit_web_plugin_info(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_write_json(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_xml_reader_create(void)
{
    return 0;
}

ZT_FW_ENTRY long cef_zip_reader_create(void)
{
    return 0;
}

// This name has no cef_ prefix. Entries are bound by name, so it must stay spelled just so.
ZT_FW_ENTRY long create_context_shared(void)
{
    return 0;
}
