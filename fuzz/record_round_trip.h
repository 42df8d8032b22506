// The round trip of the record fuzz targets: an object of type T, owned by a scratch stack, loads the
// bytes as its record at a version, and what loads is saved again at that version.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"

template <typename T> uint32_t ZtFuzzRecordRoundTrip(const uint8_t* bytes, size_t size, uint32_t version)
{
    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes, size);
    if (in == nullptr) return 0;
    ZtStack stack;
    T object;
    object.SetOwner(&stack);
    uint32_t status = object.Load(in, version);
    ZtFileClose(in);
    if (status != 0) return status;
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    if (out == nullptr) return 0;
    status = object.Save(out, false, false, version);
    ZtFileClose(out);
    return status;
}
