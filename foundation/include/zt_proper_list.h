// Proper lists: ordered sequences of foundation values, with copy on write between mutable and
// immutable lists.
//
// A list holds one reference to each element; fetched elements are borrowed. Indexes are zero-based,
// and ranges are clamped to the length as for strings and data. Changing operations take mutable
// lists only and return false only when memory runs out (or, with an error pending, when given an
// immutable list); a failed change leaves the list as it was.
#pragma once

#include "zt_value.h"

// The shared empty immutable list, borrowed for the library's lifetime.
ZT_EXPORT ZtProperListRef kZtEmptyProperList;

// Called for each element by ZtProperListApply; returning false stops the walk.
typedef bool (*ZtProperListApplyCallback)(void* context, ZtValueRef element);
// Makes the value that stands for `element` in the mapped list (a new reference for the list).
typedef bool (*ZtProperListMapCallback)(void* context, ZtValueRef element, ZtValueRef& r_value);
// The run-time library's quick-sort comparison: `left` and `right` point at two element references.
typedef int (*ZtProperListQuickSortCallback)(const void* left, const void* right);
// Negative, 0 or positive as `left` sorts before, with or after `right`.
typedef int32_t (*ZtProperListCompareCallback)(void* context, ZtValueRef left, ZtValueRef right);

// ---- Creation. Each hands the caller a new reference to release.

// An immutable list of the `count` values (each retained); count 0 gives kZtEmptyProperList retained.
ZT_EXPORT bool ZtProperListCreate(const ZtValueRef* values, uint32_t count, ZtProperListRef& r_list);
// An immutable list that takes over `values`, a block from ZtMemoryAllocate or ZtMemoryNewArray of
// `count` references, on success.
ZT_EXPORT bool ZtProperListCreateWithValuesAndRelease(ZtValueRef* values, uint32_t count,
                                                      ZtProperListRef& r_list);
// A new empty mutable list.
ZT_EXPORT bool ZtProperListCreateMutable(ZtProperListRef& r_list);

// ---- Accessors.

ZT_EXPORT bool ZtProperListIsMutable(ZtProperListRef list);
ZT_EXPORT uint32_t ZtProperListGetLength(ZtProperListRef list);
ZT_EXPORT bool ZtProperListIsEmpty(ZtProperListRef list);
// The first or last element; the list must not be empty (kZtNull if it is).
ZT_EXPORT ZtValueRef ZtProperListFetchHead(ZtProperListRef list);
ZT_EXPORT ZtValueRef ZtProperListFetchTail(ZtProperListRef list);
// The element at `index`, or kZtNull when the index is not below the length.
ZT_EXPORT ZtValueRef ZtProperListFetchElementAtIndex(ZtProperListRef list, uint32_t index);
// `x_index` is kept by the caller, starting at 0: gives the element there and moves past it; false
// when the index has reached the length.
ZT_EXPORT bool ZtProperListIterate(ZtProperListRef list, uint32_t& x_index, ZtValueRef& r_element);
// Calls `callback` for each element in order; false as soon as a call returns false.
ZT_EXPORT bool ZtProperListApply(ZtProperListRef list, ZtProperListApplyCallback callback, void* context);
// A new immutable list of the callback's results, in order; the first failing call fails the map.
ZT_EXPORT bool ZtProperListMap(ZtProperListRef list, ZtProperListMapCallback callback,
                               ZtProperListRef& r_list, void* context);

// ---- Comparison and search (ZtValueIsEqualTo of elements). None of these fails.

// An empty part always matches; a part longer than the list never does.
ZT_EXPORT bool ZtProperListBeginsWithList(ZtProperListRef list, ZtProperListRef part);
ZT_EXPORT bool ZtProperListEndsWithList(ZtProperListRef list, ZtProperListRef part);
ZT_EXPORT bool ZtProperListIsEqualTo(ZtProperListRef list, ZtProperListRef other);
// Every element has the type code (true for an empty list).
ZT_EXPORT bool ZtProperListIsListOfType(ZtProperListRef list, ZtValueTypeCode code);
// The type code every element shares (0 for an empty list); false when they differ.
ZT_EXPORT bool ZtProperListIsHomogeneous(ZtProperListRef list, ZtValueTypeCode& r_code);
// The first or last element of the clamped range equal to `value`; `r_index` is relative to the
// range's start.
ZT_EXPORT bool ZtProperListFirstIndexOfElementInRange(ZtProperListRef list, ZtValueRef value, ZtRange range,
                                                      uint32_t& r_index);
ZT_EXPORT bool ZtProperListLastIndexOfElementInRange(ZtProperListRef list, ZtValueRef value, ZtRange range,
                                                     uint32_t& r_index);
// The same over the elements from `start` to the end.
ZT_EXPORT bool ZtProperListFirstIndexOfElement(ZtProperListRef list, ZtValueRef value, uint32_t start,
                                               uint32_t& r_index);
// The first or last position in the clamped range where `part` occurs as a run of equal elements,
// relative to the range's start; false for an empty part or one longer than the range.
ZT_EXPORT bool ZtProperListFirstOffsetOfListInRange(ZtProperListRef list, ZtProperListRef part, ZtRange range,
                                                    uint32_t& r_offset);
ZT_EXPORT bool ZtProperListLastOffsetOfListInRange(ZtProperListRef list, ZtProperListRef part, ZtRange range,
                                                   uint32_t& r_offset);
ZT_EXPORT bool ZtProperListFirstOffsetOfList(ZtProperListRef list, ZtProperListRef part, uint32_t start,
                                             uint32_t& r_offset);

// ---- Copies. Each hands the caller a new reference; the AndRelease forms consume `list` on success.

// An immutable list of the clamped range.
ZT_EXPORT bool ZtProperListCopySublist(ZtProperListRef list, ZtRange range, ZtProperListRef& r_sublist);
// An immutable copy in constant time: the elements of a mutable list are made immutable first, and
// the list then shares them with its copy until its next change.
ZT_EXPORT bool ZtProperListCopy(ZtProperListRef list, ZtProperListRef& r_copy);
ZT_EXPORT bool ZtProperListCopyAndRelease(ZtProperListRef list, ZtProperListRef& r_copy);
// A mutable copy sharing the elements until its first change.
ZT_EXPORT bool ZtProperListMutableCopy(ZtProperListRef list, ZtProperListRef& r_copy);
ZT_EXPORT bool ZtProperListMutableCopyAndRelease(ZtProperListRef list, ZtProperListRef& r_copy);

// ---- Changes of a mutable list. Inserted values are retained. `index` must not exceed the length
// (it is clamped to it); `other` may be the list itself or share its elements: the elements it had
// before the change go in once.

ZT_EXPORT bool ZtProperListInsertElement(ZtProperListRef list, ZtValueRef value, uint32_t index);
ZT_EXPORT bool ZtProperListInsertElements(ZtProperListRef list, const ZtValueRef* values, uint32_t count,
                                          uint32_t index);
ZT_EXPORT bool ZtProperListInsertList(ZtProperListRef list, ZtProperListRef other, uint32_t index);
ZT_EXPORT bool ZtProperListPushElementOntoBack(ZtProperListRef list, ZtValueRef value);
ZT_EXPORT bool ZtProperListPushElementOntoFront(ZtProperListRef list, ZtValueRef value);
ZT_EXPORT bool ZtProperListPushElementsOntoBack(ZtProperListRef list, const ZtValueRef* values,
                                                uint32_t count);
ZT_EXPORT bool ZtProperListPushElementsOntoFront(ZtProperListRef list, const ZtValueRef* values,
                                                 uint32_t count);
ZT_EXPORT bool ZtProperListAppendList(ZtProperListRef list, ZtProperListRef other);
// Removes the last (first) element and hands the list's reference to it to the caller. The list must
// not be empty.
ZT_EXPORT bool ZtProperListPopBack(ZtProperListRef list, ZtValueRef& r_value);
ZT_EXPORT bool ZtProperListPopFront(ZtProperListRef list, ZtValueRef& r_value);
// Removes and releases the elements of the range, which must lie inside the list (it is clamped).
ZT_EXPORT bool ZtProperListRemoveElements(ZtProperListRef list, ZtRange range);
ZT_EXPORT bool ZtProperListRemoveElement(ZtProperListRef list, uint32_t index);
// Sorts in place with the run-time library's quick sort (not stable); `unused` is ignored.
ZT_EXPORT bool ZtProperListSort(ZtProperListRef list, bool unused, ZtProperListQuickSortCallback compare);
// Sorts in place by a stable merge sort: elements that compare equal keep their order, ascending or,
// with `descending`, descending.
ZT_EXPORT bool ZtProperListStableSort(ZtProperListRef list, bool descending,
                                      ZtProperListCompareCallback compare, void* context);
