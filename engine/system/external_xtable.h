// The interface between the engine and a command-table external: the library's "getXtable" hands
// over a table of named commands and functions, and the engine hands the library a table of
// callbacks through which its handlers reach the engine. Widths are those of this platform's
// pointers: the callback arguments carry pointers and C strings.
#pragma once

#include <cstdint>

// A handler: the arguments as C strings (UTF-8 for a handler whose type letter is lower case, else
// native text), their count; out the return text (freed with the library's free function, may stay
// null), pass (non-zero passes the message on) and error (non-zero fails the statement with the
// return text as hint).
typedef void (*ZtXtableHandler)(char** arguments, int32_t count, char** r_return, int32_t* r_pass,
                                int32_t* r_error);

// One entry of the library's table; a table ends with an entry whose name is the empty string.
struct ZtXtableEntry
{
    const char* name;
    // The first letter decides: "C" command, "F" function; lower case means UTF-8 text.
    const char* type;
    void* reserved1;
    ZtXtableHandler handler;
    void* reserved2;
};

// Every callback takes three arguments and a pointer to its result code (0 success, 1 failure, 2 a
// script that ended otherwise than normally or in an error) and answers a C string or 0. Strings
// the engine answers are freed by the library with the engine free function.
typedef intptr_t (*ZtXtableCallback)(intptr_t first, intptr_t second, intptr_t third, int32_t* r_code);
inline constexpr uint32_t kZtXtableCallbackCount = 57;

// The security callbacks handed to "configureSecurity": each takes one C string.
typedef bool (*ZtXtableSecurityCallback)(const char* argument);
inline constexpr uint32_t kZtXtableSecurityCallbackCount = 6;

// The library's entry points.
typedef void (*ZtXtableGetTable)(ZtXtableCallback* callbacks, void (*engine_free)(void*), const char** r_name,
                                 ZtXtableEntry** r_table, void (**r_library_free)(void*));
typedef void (*ZtXtableSetInterfaceVersion)(int32_t version);
typedef void (*ZtXtableConfigureSecurity)(ZtXtableSecurityCallback* callbacks);
typedef void (*ZtXtableShutdown)(void);

// The byte buffer of the variable callbacks 19, 20 and 43 to 46.
struct ZtXtableBytes
{
    char* bytes;
    int32_t length;
};

// The array record of the callbacks 21, 22 and 47 to 50.
struct ZtXtableArray
{
    int32_t count;
    ZtXtableBytes* values;
    char** keys;
};
