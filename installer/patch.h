// Patches: a new file rebuilt from a base and a patch of three blocks (control triples, difference
// bytes, extra bytes). Runs of the new file are base bytes plus differences, or bytes taken from the
// extra block; the base position moves freely between runs. The whole file is built in memory and
// written in one piece, so a failed patch writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/system/file_handle.h"

// The read side of a patch or a base.
class ZtPatchSource
{
public:
    virtual ~ZtPatchSource() = default;
    virtual uint64_t GetSize() = 0;
    // False, reading nothing, when fewer than `count` bytes are left.
    virtual bool ReadBytes(void* buffer, size_t count) = 0;
    // A big-endian 32-bit number; false when fewer than 4 bytes are left.
    virtual bool ReadUInt32(uint32_t& r_value) = 0;
};

// The write side.
class ZtPatchSink
{
public:
    virtual ~ZtPatchSink() = default;
    // Moves back to the start.
    virtual bool Sync() = 0;
    virtual bool WriteBytes(const void* bytes, size_t count) = 0;
    virtual bool WriteUInt32(uint32_t value) = 0;
};

// A source over a block of memory (borrowed), read from its start.
class ZtPatchMemorySource : public ZtPatchSource
{
public:
    ZtPatchMemorySource(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}
    uint64_t GetSize() override { return m_length; }
    bool ReadBytes(void* buffer, size_t count) override;
    bool ReadUInt32(uint32_t& r_value) override;

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_position = 0;
};

// A sink over an open file (borrowed).
class ZtPatchFileSink : public ZtPatchSink
{
public:
    explicit ZtPatchFileSink(ZtSystemFileHandle* file) : m_file(file) {}
    bool Sync() override;
    bool WriteBytes(const void* bytes, size_t count) override;
    bool WriteUInt32(uint32_t value) override;

private:
    ZtSystemFileHandle* m_file;
};

// Rebuilds the new file from the base and writes it to the sink with one WriteBytes. False, having
// written nothing, for a negative control length, a patch shorter than its header or its blocks, an output
// longer than the difference and extra blocks could fill, a base that cannot be read, memory running out (the
// out-of-memory error then pending), or a control triple that is negative, runs out before the output
// is complete, or whose runs pass the end of the output, the difference block or the extra block.
bool ZtPatchApply(ZtPatchSource& patch, ZtPatchSource& base, ZtPatchSink& sink);
