// Sets: sets of small non-negative integers held as bit vectors of 32-bit words.
//
// Index i is a member when bit (i mod 32) of word (i div 32) is set; words past the end count as
// zero, so sets that differ only by trailing zero words are equal. Copies copy the words: sets never
// share them. Changing operations take mutable sets only (an immutable one fails, changed in nothing,
// with an error pending) and otherwise fail only when a resize runs out of memory.
#pragma once

#include "zt_value.h"

// ---- Creation. Each hands the caller a new reference to release.

// An immutable set of the indices; count 0 gives the shared empty set retained.
ZT_EXPORT bool ZtSetCreateWithIndices(const uint32_t* indices, uint32_t count, ZtSetRef& r_set);
ZT_EXPORT bool ZtSetCreateSingleton(uint32_t index, ZtSetRef& r_set);
// An immutable set that takes over `limbs`, a block from ZtMemoryAllocate or ZtMemoryNewArray of
// `limb_count` words, on success.
ZT_EXPORT bool ZtSetCreateWithLimbsAndRelease(uint32_t* limbs, uint32_t limb_count, ZtSetRef& r_set);
// A new empty mutable set.
ZT_EXPORT bool ZtSetCreateMutable(ZtSetRef& r_set);

// ---- Queries. None of these fails.

ZT_EXPORT bool ZtSetIsMutable(ZtSetRef set);
ZT_EXPORT bool ZtSetIsEmpty(ZtSetRef set);
ZT_EXPORT bool ZtSetContainsIndex(ZtSetRef set, uint32_t index);
ZT_EXPORT bool ZtSetIsEqualTo(ZtSetRef set, ZtSetRef other);
// Every member of `other` is a member of `set`.
ZT_EXPORT bool ZtSetContains(ZtSetRef set, ZtSetRef other);
// The two share a member.
ZT_EXPORT bool ZtSetIntersects(ZtSetRef set, ZtSetRef other);
// `x_cursor` is the next index to test, starting at 0: gives the first member at or after it and
// leaves the cursor just past that member; false when no member is left.
ZT_EXPORT bool ZtSetIterate(ZtSetRef set, uint32_t& x_cursor, uint32_t& r_index);

// ---- Changes of a mutable set.

ZT_EXPORT bool ZtSetIncludeIndex(ZtSetRef set, uint32_t index);
ZT_EXPORT bool ZtSetExcludeIndex(ZtSetRef set, uint32_t index);
// `set` becomes the union, intersection or difference of itself and `other`.
ZT_EXPORT bool ZtSetUnion(ZtSetRef set, ZtSetRef other);
ZT_EXPORT bool ZtSetIntersect(ZtSetRef set, ZtSetRef other);
ZT_EXPORT bool ZtSetDifference(ZtSetRef set, ZtSetRef other);

// ---- Copies. Each hands the caller a new reference; the AndRelease forms consume `set` on success.

ZT_EXPORT bool ZtSetCopy(ZtSetRef set, ZtSetRef& r_copy);
ZT_EXPORT bool ZtSetCopyAndRelease(ZtSetRef set, ZtSetRef& r_copy);
ZT_EXPORT bool ZtSetMutableCopy(ZtSetRef set, ZtSetRef& r_copy);
ZT_EXPORT bool ZtSetMutableCopyAndRelease(ZtSetRef set, ZtSetRef& r_copy);
