// Walks over an array's elements that make no names: a key held as a number is given as the number.
#pragma once

#include "zt_array.h"

// An element as ZtArrayIterateEntries gives it: `name` is the key's name (borrowed), or null for a
// key held as a number, which stands for the name of `number`'s decimal text.
struct ZtArrayEntry
{
    ZtNameRef name;
    int64_t number;
    ZtValueRef value;
};
// ZtArrayIterate without making names: the same elements in the same order, and it never fails,
// for walks that read only the values or can take a key as its number.
ZT_EXPORT bool ZtArrayIterateEntries(ZtArrayRef array, uint32_t& x_cursor, ZtArrayEntry& r_entry);
// The number of characters of the entry's key's text.
ZT_EXPORT uint32_t ZtArrayEntryKeyLength(const ZtArrayEntry& entry);
