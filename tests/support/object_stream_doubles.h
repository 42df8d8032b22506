// Memory object streams for tests of object record blocks: big-endian typed reads and writes over a
// byte vector, with the status codes of the engine's object streams (0 success, 2 error, 3 reading
// past the end). They stand in for the stack-file streams wherever a block reader or writer only
// needs the typed operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class ZtTestObjectOutputStream
{
public:
    // With a limit, writing beyond that many bytes fails with 2.
    explicit ZtTestObjectOutputStream(size_t limit = SIZE_MAX) : m_limit(limit) {}

    uint32_t WriteUInt8(uint8_t value) { return Put(value, 1); }
    uint32_t WriteUInt16(uint16_t value) { return Put(value, 2); }
    uint32_t WriteUInt32(uint32_t value) { return Put(value, 4); }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    uint32_t Put(uint32_t value, uint32_t count)
    {
        if (m_bytes.size() + count > m_limit) return 2;
        for (uint32_t i = count; i-- > 0;)
            m_bytes.push_back(uint8_t(value >> (8 * i)));
        return 0;
    }

    std::vector<uint8_t> m_bytes;
    size_t m_limit;
};

class ZtTestObjectInputStream
{
public:
    ZtTestObjectInputStream(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    uint32_t ReadUInt8(uint8_t& r_value) { return Get(r_value); }
    uint32_t ReadUInt16(uint16_t& r_value) { return Get(r_value); }
    uint32_t ReadUInt32(uint32_t& r_value) { return Get(r_value); }
    // Delivers `count` bytes, or skips them without a destination.
    uint32_t Read(void* r_destination, uint32_t count)
    {
        if (m_size - m_position < count) return 3;
        if (r_destination != nullptr) std::memcpy(r_destination, m_bytes + m_position, count);
        m_position += count;
        return 0;
    }

    size_t Position() const { return m_position; }

private:
    template <typename T> uint32_t Get(T& r_value)
    {
        if (m_size - m_position < sizeof(T)) return 3;
        T t_value = 0;
        for (size_t i = 0; i < sizeof(T); i++)
            t_value = T((t_value << 8) | m_bytes[m_position + i]);
        m_position += sizeof(T);
        r_value = t_value;
        return 0;
    }

    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_position = 0;
};
