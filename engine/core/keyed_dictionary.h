// A small store of byte blocks under 32-bit keys with a checksummed binary form, the "QDCT" block,
// in which the printer keeps its settings.
//
// The binary form, all numbers big-endian: the magic "QDCT", the total size (header included), the
// Adler-32 of every byte after the 12-byte header, then per entry its key, its length, its bytes and
// zero padding to a multiple of 4. Entries are written newest first.
#pragma once

#include <cstdint>

class ZtKeyedDictionary
{
public:
    struct Entry
    {
        Entry* next;
        uint32_t key;
        uint8_t* data;
        uint32_t length;
    };

    ZtKeyedDictionary() = default;
    ZtKeyedDictionary(const ZtKeyedDictionary&) = delete;
    ZtKeyedDictionary& operator=(const ZtKeyedDictionary&) = delete;
    ~ZtKeyedDictionary();

    // Stores a copy of the bytes under the key, replacing what the key held. False, with the
    // dictionary unchanged, when memory runs out.
    bool Store(uint32_t key, const void* data, uint32_t length);
    // The stored bytes (borrowed) and their length; false when the key is absent.
    bool Fetch(uint32_t key, const void*& r_data, uint32_t& r_length) const;
    Entry* Find(uint32_t key) const;

    // The binary form in a new block (array operator) of `r_size` bytes. False when memory runs out or
    // the form would not fit its 32-bit size field.
    bool Pickle(uint8_t*& r_block, uint32_t& r_size) const;
    // Reads a binary form into the dictionary. False for a block shorter than the header, with
    // another magic, a size field other than `size`, a wrong checksum or an entry that does not fit;
    // entries read before a bad one stay stored.
    bool Unpickle(const void* block, uint32_t size);

    // Adler-32: modulus 65521, sums starting at 1 and 0.
    static uint32_t Checksum(const void* bytes, uint32_t count);

private:
    Entry* m_entries = nullptr;
};
