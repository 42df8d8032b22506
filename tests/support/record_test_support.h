// A control's record written into memory and read back, for the record tests of the controls.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/objects/object.h"
#include "engine/system/file_handle.h"
#include "tests/support/codec_test_support.h"

// The record `object` writes at `version`, its tag first; no bytes when writing failed.
template <typename Object> std::vector<uint8_t> ZtTestSaveRecord(Object& object, uint32_t version)
{
    return ZtTestWrite([&](ZtSystemFileHandle* stream) {
        const uint32_t status = object.Save(stream, false, false, version);
        EXPECT_EQ(status, 0u);
        return status == 0;
    });
}

// Reads the record in `bytes` after its tag into `object` (first owned by `owner` when one is given) at
// `version`; the load's status. `r_left` (when given) gets the bytes the load left unread.
template <typename Object>
uint32_t ZtTestLoadRecord(Object& object, ZtObject* owner, const std::vector<uint8_t>& bytes, uint32_t version,
                          size_t* r_left = nullptr)
{
    if (owner != nullptr) object.SetOwner(owner);
    if (bytes.empty()) return 1;
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
    const uint32_t status = object.Load(handle, version);
    if (r_left != nullptr) *r_left = bytes.size() - 1 - size_t(handle->Tell());
    ZtFileClose(handle);
    return status;
}
