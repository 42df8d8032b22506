// A growable array of plain records for the graphics layer's own stores (path verbs and points, clip
// records, saved canvas states). Growth goes through the foundation's allocator and reports failure
// instead of throwing, so a failed append only invalidates the object that wanted to grow.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/include/zt_value.h"

template <typename T> struct ZtGArray
{
    static_assert(std::is_trivially_copyable_v<T>, "layer arrays hold plain records");

    T* items;
    uint32_t count;
    uint32_t capacity;

    bool Reserve(uint32_t needed)
    {
        if (needed <= capacity) return true;
        uint64_t t_capacity = capacity < 8 ? 8 : uint64_t(capacity) * 2;
        while (t_capacity < needed)
            t_capacity *= 2;
        if (t_capacity > UINT32_MAX / sizeof(T)) return false;
        T* t_items;
        size_t t_size = size_t(t_capacity) * sizeof(T);
        if (items == nullptr ? !ZtMemoryAllocateTyped(t_size, t_items)
                             : !ZtMemoryReallocateTyped(items, t_size, t_items))
            return false;
        items = t_items;
        capacity = static_cast<uint32_t>(t_capacity);
        return true;
    }

    bool Append(const T& item)
    {
        if (count == UINT32_MAX || !Reserve(count + 1)) return false;
        items[count++] = item;
        return true;
    }

    bool AppendAll(const T* source, uint32_t source_count)
    {
        if (source_count == 0) return true;
        if (uint64_t(count) + source_count > UINT32_MAX || !Reserve(count + source_count)) return false;
        std::memcpy(items + count, source, size_t(source_count) * sizeof(T));
        count += source_count;
        return true;
    }

    // Frees the storage; the array is empty afterwards.
    void Clear()
    {
        ZtMemoryDeallocate(items);
        items = nullptr;
        count = 0;
        capacity = 0;
    }
};
