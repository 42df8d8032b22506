// The keyed dictionary and its "QDCT" block.

#include "engine/core/keyed_dictionary.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kHeaderSize = 12;
constexpr uint8_t kMagic[4] = {'Q', 'D', 'C', 'T'};

uint32_t ReadBig32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void WriteBig32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

uint64_t Padded(uint32_t length)
{
    return (uint64_t(length) + 3) & ~uint64_t(3);
}

uint8_t* CopyBytes(const void* data, uint32_t length)
{
    uint8_t* copy = new (std::nothrow) uint8_t[length != 0 ? length : 1];
    if (copy != nullptr && length != 0) std::memcpy(copy, data, length);
    return copy;
}

} // namespace

ZtKeyedDictionary::~ZtKeyedDictionary()
{
    while (m_entries != nullptr) {
        Entry* entry = m_entries;
        m_entries = entry->next;
        delete[] entry->data;
        delete entry;
    }
}

ZtKeyedDictionary::Entry* ZtKeyedDictionary::Find(uint32_t key) const
{
    for (Entry* entry = m_entries; entry != nullptr; entry = entry->next)
        if (entry->key == key) return entry;
    return nullptr;
}

bool ZtKeyedDictionary::Store(uint32_t key, const void* data, uint32_t length)
{
    uint8_t* copy = CopyBytes(data, length);
    if (copy == nullptr) return false;
    Entry* entry = Find(key);
    if (entry == nullptr) {
        entry = new (std::nothrow) Entry{m_entries, key, nullptr, 0};
        if (entry == nullptr) {
            delete[] copy;
            return false;
        }
        m_entries = entry;
    }
    delete[] entry->data;
    entry->data = copy;
    entry->length = length;
    return true;
}

bool ZtKeyedDictionary::Fetch(uint32_t key, const void*& r_data, uint32_t& r_length) const
{
    const Entry* entry = Find(key);
    if (entry == nullptr) return false;
    r_data = entry->data;
    r_length = entry->length;
    return true;
}

bool ZtKeyedDictionary::Pickle(uint8_t*& r_block, uint32_t& r_size) const
{
    uint64_t size = kHeaderSize;
    for (const Entry* entry = m_entries; entry != nullptr; entry = entry->next)
        size += 8 + Padded(entry->length);
    if (size > UINT32_MAX) return false;
    uint8_t* block = new (std::nothrow) uint8_t[size];
    if (block == nullptr) return false;
    std::memset(block, 0, size);
    std::memcpy(block, kMagic, 4);
    WriteBig32(block + 4, uint32_t(size));
    uint8_t* at = block + kHeaderSize;
    for (const Entry* entry = m_entries; entry != nullptr; entry = entry->next) {
        WriteBig32(at, entry->key);
        WriteBig32(at + 4, entry->length);
        if (entry->length != 0) std::memcpy(at + 8, entry->data, entry->length);
        at += 8 + Padded(entry->length);
    }
    WriteBig32(block + 8, Checksum(block + kHeaderSize, uint32_t(size) - kHeaderSize));
    r_block = block;
    r_size = uint32_t(size);
    return true;
}

bool ZtKeyedDictionary::Unpickle(const void* a_block, uint32_t size)
{
    const uint8_t* block = static_cast<const uint8_t*>(a_block);
    if (size < kHeaderSize || std::memcmp(block, kMagic, 4) != 0 || ReadBig32(block + 4) != size ||
        ReadBig32(block + 8) != Checksum(block + kHeaderSize, size - kHeaderSize))
        return false;
    uint64_t offset = kHeaderSize;
    while (size - offset >= 8) {
        uint32_t key = ReadBig32(block + offset);
        uint32_t length = ReadBig32(block + offset + 4);
        if (length > size - offset - 8) return false;
        if (!Store(key, block + offset + 8, length)) return false;
        offset += 8 + Padded(length);
        if (offset > size) return false;
    }
    return offset == size;
}

uint32_t ZtKeyedDictionary::Checksum(const void* a_bytes, uint32_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(a_bytes);
    uint32_t a = 1, b = 0;
    while (count > 0) {
        // 5552 bytes is the longest run whose sums cannot overflow before the reduction.
        uint32_t run = count < 5552 ? count : 5552;
        count -= run;
        while (run-- > 0) {
            a += *bytes++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}
