// The C run-time library's file calls that have no kernel counterpart: the file-creation mask, the
// permission bits and the status of a path.
#pragma once

#include <cstdint>

#include "zt_win32_types.h"

// The status of a path: its mode (type and permission bits, as the host gives them), size and
// times in seconds since 1970. (The fields are named apart from the host's own, whose time fields
// are macros.)
struct _stat64
{
    uint32_t mode;
    int64_t size;
    int64_t access_time;
    int64_t modification_time;
    int64_t change_time;
};

extern "C" {

// Sets the file-creation mask and answers the previous one.
int _umask(int mask);
// Sets the permission bits of a path (all twelve of them on this host); 0, or -1 with errno.
int _wchmod(const WCHAR* path, int mode);
// The status of a path, following links; 0, or -1 with errno.
int _wstat64(const WCHAR* path, struct _stat64* r_status);
// Whether the descriptor is a terminal.
int _isatty(int descriptor);

} // extern "C"
