// Opens the print spooler's client library once, at the first call that needs it.

#include "platform/win32/src/cups_library.h"

#include <dlfcn.h>

#include <cstdlib>

namespace zt_win32::cups {
namespace {

// Loads the CUPS client library at run time and fills a table with its functions, all or nothing.
// Bind looks up one symbol and takes the pointer type from the table's field, so each field's
// declaration must match the library's function, as no compiler checks it.
template <typename T> bool Bind(void* library, const char* name, T& r_function)
{
    r_function = reinterpret_cast<T>(dlsym(library, name));
    return r_function != nullptr;
}

} // namespace

const Library* Get()
{
    // The initialiser runs once even if several threads arrive together. A null result is kept
    // too, so a failed load is not tried again.
    static const Library* s_library = []() -> const Library* {
        const char* t_name = std::getenv("ZT_WIN32_CUPS_LIBRARY");
        // RTLD_NOW makes unresolved symbols fail here instead of in a later call.
        void* t_handle =
            dlopen(t_name != nullptr && *t_name != 0 ? t_name : "libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (t_handle == nullptr) return nullptr;
        // Static, so that the returned pointer stays valid after the lambda ends.
        static Library s_entries;
        Library& e = s_entries;
        bool t_ok =
            Bind(t_handle, "cupsGetDests2", e.get_dests) && Bind(t_handle, "cupsFreeDests", e.free_dests) &&
            Bind(t_handle, "cupsGetNamedDest", e.get_named_dest) &&
            Bind(t_handle, "cupsCopyDestInfo", e.copy_dest_info) &&
            Bind(t_handle, "cupsFreeDestInfo", e.free_dest_info) &&
            Bind(t_handle, "cupsGetDestMediaCount", e.get_dest_media_count) &&
            Bind(t_handle, "cupsGetDestMediaByIndex", e.get_dest_media_by_index) &&
            Bind(t_handle, "cupsGetDestMediaDefault", e.get_dest_media_default) &&
            Bind(t_handle, "cupsCheckDestSupported", e.check_dest_supported) &&
            Bind(t_handle, "cupsFindDestSupported", e.find_dest_supported) &&
            Bind(t_handle, "cupsFindDestDefault", e.find_dest_default) &&
            Bind(t_handle, "ippGetString", e.get_string) && Bind(t_handle, "ippGetRange", e.get_range) &&
            Bind(t_handle, "cupsAddOption", e.add_option) &&
            Bind(t_handle, "cupsFreeOptions", e.free_options) &&
            Bind(t_handle, "cupsCreateDestJob", e.create_dest_job) &&
            Bind(t_handle, "cupsStartDestDocument", e.start_dest_document) &&
            Bind(t_handle, "cupsWriteRequestData", e.write_request_data) &&
            Bind(t_handle, "cupsFinishDestDocument", e.finish_dest_document) &&
            Bind(t_handle, "cupsCancelDestJob", e.cancel_dest_job);
        // One missing symbol rejects the library. Entries bound before it then point into a closed
        // library, but the table is not handed out.
        if (!t_ok) {
            dlclose(t_handle);
            return nullptr;
        }
        return &s_entries;
    }();
    return s_library;
}

} // namespace zt_win32::cups
