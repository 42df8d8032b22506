// The graphics layer's cache table: a fixed-size open-addressing hash table from byte-string keys to
// 4-byte values, bounded by an entry limit and a byte limit and forgetting entries chosen at random
// when either is reached. One process-wide table, the text cache, holds the widths of measured runs.
#pragma once

#include <cstddef>
#include <cstdint>

// A slot whose value word is 0 is free: a stored value of 0 is never found.
struct ZtGCacheTableSlot
{
    uint32_t hash;
    uint32_t key_length;
    void* key; // owned by the table, freed with ZtMemoryDelete
    uint32_t value;
};

struct ZtGCacheTable
{
    uint32_t slot_count;
    uint32_t entry_count; // slots holding a key
    uint32_t entry_limit;
    uint32_t byte_limit;
    // 16 per slot and 24 for the table, plus the lengths of the keys held.
    uint32_t byte_total;
    ZtGCacheTableSlot* slots;
};

// A table of `slot_count` slots; false (nothing kept) when its memory cannot be had or when
// slot_count × 16 + 24 is not below `byte_limit`.
bool ZtGCacheTableCreate(uint32_t slot_count, uint32_t entry_limit, uint32_t byte_limit,
                         ZtGCacheTable*& r_table);
// Frees every key, the slots and the table; nil is ignored.
void ZtGCacheTableDestroy(ZtGCacheTable* table);
// The stored value, or null for a nil table, a miss or a stored value of 0.
void* ZtGCacheTableLookup(ZtGCacheTable* table, const void* key, uint32_t length);
// Stores or replaces the entry; the table takes `key` (a ZtMemoryNew block) over, except from a nil
// table, which leaves it the caller's. At most 4 bytes of `value` are kept.
void ZtGCacheTableStore(ZtGCacheTable* table, void* key, uint32_t length, const void* value,
                        uint32_t value_size);
// The slot the key is in or would go to; false when the table has no slots, is full, or the probe
// meets neither the key nor a free slot.
bool ZtGCacheTableFind(ZtGCacheTable* table, const void* key, uint32_t length, uint32_t hash,
                       uint32_t& r_index);

// 32-bit FNV-1a over `count` bytes: the key hash.
uint32_t ZtGCacheTableHashKey(const void* bytes, size_t count);

// The text width cache, made at graphics start-up (65535 slots, 32767 entries, 0xFFFF00 bytes)
// after seeding the C library's random numbers with the time; null while it does not exist.
bool ZtGTextCacheInitialize(void);
void ZtGTextCacheFinalize(void);
ZtGCacheTable* ZtGTextCacheGet(void);
