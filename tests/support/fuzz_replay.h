// The fuzz targets of the replay program: each target's entry points under names of its own.
#pragma once

#include <cstddef>
#include <cstdint>

struct ZtFuzzTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
    // Null when the target needs no set-up.
    int (*initialize)(int* argc, char*** argv);
};

// Ends with an entry whose name is null.
extern const ZtFuzzTarget kZtFuzzTargets[];
