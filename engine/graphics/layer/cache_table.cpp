// The graphics layer's cache table and the text width cache.

#include "engine/graphics/layer/cache_table.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/platform/windows/memory_compare.h"
#include "foundation/include/zt_value.h"

namespace {

ZtGCacheTable* s_text_cache = nullptr;

constexpr uint32_t kSlotBytes = 16;
constexpr uint32_t kTableBytes = 24;

bool ZtGCacheTableSlotIsFree(const ZtGCacheTableSlot& slot)
{
    return slot.value == 0;
}

// Frees a slot's key and clears all of it. A key left behind a stored value of 0 is still counted,
// so it leaves the entry count and the byte total here too.
void ZtGCacheTableClearSlot(ZtGCacheTable* table, ZtGCacheTableSlot& x_slot)
{
    if (x_slot.key != nullptr) {
        table->entry_count -= 1;
        table->byte_total -= x_slot.key_length;
        ZtMemoryDelete(x_slot.key);
    }
    x_slot = ZtGCacheTableSlot{};
}

// Forgets the first entry at or after a random slot; false when no slot holds a key.
bool ZtGCacheTableEvictOne(ZtGCacheTable* table)
{
    uint32_t t_start = uint32_t(std::rand()) % table->slot_count;
    for (uint32_t i = 0; i < table->slot_count; ++i) {
        ZtGCacheTableSlot& t_slot = table->slots[(t_start + i) % table->slot_count];
        if (t_slot.key != nullptr) {
            ZtGCacheTableClearSlot(table, t_slot);
            return true;
        }
    }
    return false;
}

} // namespace

uint32_t ZtGCacheTableHashKey(const void* bytes, size_t count)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    uint32_t hash = 0x811c9dc5u;
    for (size_t i = 0; i < count; ++i) {
        hash ^= p[i];
        hash *= 0x01000193u;
    }
    return hash;
}

bool ZtGCacheTableCreate(uint32_t slot_count, uint32_t entry_limit, uint32_t byte_limit,
                         ZtGCacheTable*& r_table)
{
    uint64_t t_bytes = uint64_t(slot_count) * kSlotBytes + kTableBytes;
    if (t_bytes >= byte_limit) return false;
    ZtGCacheTable* t_table;
    if (!ZtMemoryNew(t_table)) return false;
    if (!ZtMemoryNewArray(slot_count, t_table->slots)) {
        ZtMemoryDelete(t_table);
        return false;
    }
    t_table->slot_count = slot_count;
    t_table->entry_limit = entry_limit;
    t_table->byte_limit = byte_limit;
    t_table->byte_total = uint32_t(t_bytes);
    r_table = t_table;
    return true;
}

void ZtGCacheTableDestroy(ZtGCacheTable* table)
{
    if (table == nullptr) return;
    // The walk ends at the last key: the slots of a table that holds few or no keys are not all
    // read, so a process that measured no text quits without faulting in the untouched pages.
    uint32_t keys_left = table->entry_count;
    for (uint32_t i = 0; i < table->slot_count && keys_left > 0; ++i) {
        if (table->slots[i].key == nullptr) continue;
        ZtMemoryDelete(table->slots[i].key);
        keys_left -= 1;
    }
    ZtMemoryDeleteArray(table->slots);
    ZtMemoryDelete(table);
}

bool ZtGCacheTableFind(ZtGCacheTable* table, const void* key, uint32_t length, uint32_t hash,
                       uint32_t& r_index)
{
    if (table->slot_count == 0 || table->entry_count >= table->slot_count) return false;
    uint32_t t_index = hash % table->slot_count;
    for (uint32_t i = 0; i < table->slot_count; ++i) {
        const ZtGCacheTableSlot& t_slot = table->slots[t_index];
        if (ZtGCacheTableSlotIsFree(t_slot) ||
            (t_slot.hash == hash && t_slot.key_length == length && ZtMemoryEqual(t_slot.key, key, length))) {
            r_index = t_index;
            return true;
        }
        t_index = t_index + 1 == table->slot_count ? 0 : t_index + 1;
    }
    return false;
}

void* ZtGCacheTableLookup(ZtGCacheTable* table, const void* key, uint32_t length)
{
    if (table == nullptr) return nullptr;
    uint32_t t_index;
    if (!ZtGCacheTableFind(table, key, length, ZtGCacheTableHashKey(key, length), t_index)) return nullptr;
    ZtGCacheTableSlot& t_slot = table->slots[t_index];
    if (ZtGCacheTableSlotIsFree(t_slot)) return nullptr;
    return &t_slot.value;
}

void ZtGCacheTableStore(ZtGCacheTable* table, void* key, uint32_t length, const void* value,
                        uint32_t value_size)
{
    if (table == nullptr) return;
    while (table->byte_total >= table->byte_limit)
        if (!ZtGCacheTableEvictOne(table)) break;
    if (table->entry_count >= table->entry_limit) ZtGCacheTableEvictOne(table);

    uint32_t t_value = 0;
    std::memcpy(&t_value, value, value_size < 4 ? value_size : 4);
    uint32_t t_hash = ZtGCacheTableHashKey(key, length);
    uint32_t t_index;
    if (!ZtGCacheTableFind(table, key, length, t_hash, t_index)) {
        // Full: the key's home slot is taken over; the entry count stays.
        if (table->slot_count == 0) {
            ZtMemoryDelete(key);
            return;
        }
        ZtGCacheTableSlot& t_slot = table->slots[t_hash % table->slot_count];
        table->byte_total = table->byte_total - t_slot.key_length + length;
        ZtMemoryDelete(t_slot.key);
        t_slot = ZtGCacheTableSlot{t_hash, length, key, t_value};
        return;
    }
    ZtGCacheTableSlot& t_slot = table->slots[t_index];
    if (!ZtGCacheTableSlotIsFree(t_slot)) {
        ZtMemoryDelete(key);
        t_slot.value = t_value;
        return;
    }
    ZtGCacheTableClearSlot(table, t_slot);
    t_slot = ZtGCacheTableSlot{t_hash, length, key, t_value};
    table->byte_total += length;
    table->entry_count += 1;
}

bool ZtGTextCacheInitialize(void)
{
    if (s_text_cache != nullptr) return true;
    std::srand(unsigned(std::time(nullptr)));
    return ZtGCacheTableCreate(65535, 32767, 0xFFFF00, s_text_cache);
}

void ZtGTextCacheFinalize(void)
{
    ZtGCacheTableDestroy(s_text_cache);
    s_text_cache = nullptr;
}

ZtGCacheTable* ZtGTextCacheGet(void)
{
    return s_text_cache;
}
