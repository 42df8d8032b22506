// The print spooler's client library, opened at the first printing call so that the host starts
// and runs without it. Only the few types and calls the printer entry points use are declared here,
// as the library's public interface defines them.
#pragma once

#include <cstddef>

namespace zt_win32::cups {

struct Option
{
    char* name;
    char* value;
};

// One print queue, or one saved instance of a queue's options.
struct Destination
{
    char* name;
    char* instance;
    int is_default;
    int num_options;
    Option* options;
};

// One paper the queue takes: its name, size and unprintable margins in hundredths of a millimetre.
struct MediaSize
{
    char media[128];
    int width, length, bottom, left, right, top;
};

struct DestinationInfo; // the queue's capabilities (opaque)
struct Attribute;       // one attribute of a protocol message (opaque)
struct Connection;      // a connection to the server (opaque); null means the default one

// Status codes: the request went through up to this value (ok, ignored or substituted,
// conflicting); above it the request failed.
constexpr int kStatusOkConflicting = 2;
// The HTTP status of a request whose body may be sent.
constexpr int kHttpContinue = 100;

struct Library
{
    int (*get_dests)(Connection*, Destination**);
    void (*free_dests)(int, Destination*);
    Destination* (*get_named_dest)(Connection*, const char*, const char*);
    DestinationInfo* (*copy_dest_info)(Connection*, Destination*);
    void (*free_dest_info)(DestinationInfo*);
    int (*get_dest_media_count)(Connection*, Destination*, DestinationInfo*, unsigned);
    int (*get_dest_media_by_index)(Connection*, Destination*, DestinationInfo*, int, unsigned, MediaSize*);
    int (*get_dest_media_default)(Connection*, Destination*, DestinationInfo*, unsigned, MediaSize*);
    int (*check_dest_supported)(Connection*, Destination*, DestinationInfo*, const char*, const char*);
    Attribute* (*find_dest_supported)(Connection*, Destination*, DestinationInfo*, const char*);
    Attribute* (*find_dest_default)(Connection*, Destination*, DestinationInfo*, const char*);
    const char* (*get_string)(Attribute*, int, const char**);
    int (*get_range)(Attribute*, int, int*);
    int (*add_option)(const char*, const char*, int, Option**);
    void (*free_options)(int, Option*);
    int (*create_dest_job)(Connection*, Destination*, DestinationInfo*, int*, const char*, int, Option*);
    int (*start_dest_document)(Connection*, Destination*, DestinationInfo*, int, const char*, const char*,
                               int, Option*, int);
    int (*write_request_data)(Connection*, const char*, size_t);
    int (*finish_dest_document)(Connection*, Destination*, DestinationInfo*);
    int (*cancel_dest_job)(Connection*, Destination*, int);
};

// The library's entry points, or null when it cannot be opened (then the host has no system
// printers). ZT_WIN32_CUPS_LIBRARY names another file to open in place of the installed library.
const Library* Get();

} // namespace zt_win32::cups
