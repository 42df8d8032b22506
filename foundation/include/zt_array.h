// Arrays: hash tables of values keyed by names, with copy on write between mutable and immutable arrays.
//
// Keys match by the case-sensitive flag of each call and the array's form option: case off and form
// off compare caseless keys of names; case on compares texts up to form; form on compares texts
// caselessly; both on compare names by identity. Store and remove operations take mutable arrays only.
// Fetched keys and values are borrowed; stored ones are retained by the array.
#pragma once

#include "zt_value.h"

// The shared empty immutable array, borrowed for the library's lifetime.
ZT_EXPORT ZtArrayRef kZtEmptyArray;

// Called for each element by ZtArrayApply; returning false stops the walk.
typedef bool (*ZtArrayApplyCallback)(void* context, ZtArrayRef array, ZtNameRef key, ZtValueRef value);

// An immutable array of `count` elements, keys[i] bound to values[i] (a later duplicate key replaces
// an earlier one). Count 0 gives kZtEmptyArray retained. ZtArrayCreate stores keys under
// `case_sensitive` but leaves the array's option bits clear; ZtArrayCreateWithOptions sets them.
// The caller releases `r_array`.
ZT_EXPORT bool ZtArrayCreate(bool case_sensitive, const ZtNameRef* keys, const ZtValueRef* values,
                             uint32_t count, ZtArrayRef& r_array);
ZT_EXPORT bool ZtArrayCreateWithOptions(bool case_sensitive, bool form_sensitive, const ZtNameRef* keys,
                                        const ZtValueRef* values, uint32_t count, ZtArrayRef& r_array);
// A new empty mutable array. The caller releases `r_array`.
ZT_EXPORT bool ZtArrayCreateMutable(ZtArrayRef& r_array);
ZT_EXPORT bool ZtArrayCreateMutableWithOptions(ZtArrayRef& r_array, bool case_sensitive, bool form_sensitive);

ZT_EXPORT bool ZtArrayIsMutable(ZtArrayRef array);
ZT_EXPORT bool ZtArrayIsCaseSensitive(ZtArrayRef array);
ZT_EXPORT bool ZtArrayIsFormSensitive(ZtArrayRef array);
ZT_EXPORT uint32_t ZtArrayGetCount(ZtArrayRef array);
ZT_EXPORT bool ZtArrayIsEmpty(ZtArrayRef array);

// The value under `key`, borrowed; false (no pending error) when the key is absent.
ZT_EXPORT bool ZtArrayFetchValue(ZtArrayRef array, bool case_sensitive, ZtNameRef key, ZtValueRef& r_value);
// Binds `key` to `value` (both retained), releasing a previous value under the key.
ZT_EXPORT bool ZtArrayStoreValue(ZtArrayRef array, bool case_sensitive, ZtNameRef key, ZtValueRef value);
// True also when the key is absent.
ZT_EXPORT bool ZtArrayRemoveValue(ZtArrayRef array, bool case_sensitive, ZtNameRef key);

// The same along a path of `length` (at least 1) keys through nested arrays. A fetch fails (no pending
// error) when a key is missing or an intermediate value is not an array. A store makes missing or
// non-array intermediate values into new mutable arrays and makes immutable nested arrays mutable.
// A remove succeeds when the path is already absent.
ZT_EXPORT bool ZtArrayFetchValueOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys,
                                       uint32_t length, ZtValueRef& r_value);
ZT_EXPORT bool ZtArrayStoreValueOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys,
                                       uint32_t length, ZtValueRef value);
ZT_EXPORT bool ZtArrayRemoveValueOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys,
                                        uint32_t length);
// The slot that holds the value at the end of the path, for the caller to replace the value in
// place (releasing the old one and storing a new reference): true only when `array` and every nested
// array on the path are mutable and held once and the element exists. Otherwise false (no pending
// error) and nothing changes. The slot stays valid until the next change of the arrays on the path.
// Never allocates, so it cannot fail for want of memory.
ZT_EXPORT bool ZtArrayFetchMutableSlotOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys,
                                             uint32_t length, ZtValueRef*& r_slot);
// The string or data value at the end of the path, borrowed, for the caller to change in place: true
// only when `array` and every nested array on the path are mutable and held once, and the value is a
// string or data held only by its array; an immutable such value is then made mutable in place.
// Otherwise false (no pending error) and nothing changes: the caller changes a copy and stores it.
// Never allocates, so it cannot fail for want of memory.
ZT_EXPORT bool ZtArrayFetchMutableValueOnPath(ZtArrayRef array, bool case_sensitive, const ZtNameRef* keys,
                                              uint32_t length, ZtValueRef& r_value);

// ZtArrayFetchValue and ZtArrayFetchMutableSlotOnPath (one key) with the key given as its text: the
// element found is the one the name of that text finds, and no name is made, so neither can fail
// for want of memory.
ZT_EXPORT bool ZtArrayFetchValueWithText(ZtArrayRef array, bool case_sensitive, ZtStringRef key,
                                         ZtValueRef& r_value);
ZT_EXPORT bool ZtArrayFetchMutableSlotWithText(ZtArrayRef array, bool case_sensitive, ZtStringRef key,
                                               ZtValueRef*& r_slot);

// ZtArrayFetchValue, ZtArrayStoreValue and ZtArrayFetchMutableSlotOnPath (one key) with the key the
// name of the number's decimal text ("-12", "0"), found without making the name: a fetch cannot
// fail for want of memory. The slot's fetch is false for a number of more than 18 digits.
ZT_EXPORT bool ZtArrayFetchValueWithNumber(ZtArrayRef array, int64_t key, ZtValueRef& r_value);
ZT_EXPORT bool ZtArrayStoreValueWithNumber(ZtArrayRef array, int64_t key, ZtValueRef value);
ZT_EXPORT bool ZtArrayFetchMutableSlotWithNumber(ZtArrayRef array, int64_t key, ZtValueRef*& r_slot);
// The same with the key the name of the index's decimal text, matched case-sensitively.
ZT_EXPORT bool ZtArrayFetchValueAtIndex(ZtArrayRef array, uint32_t index, ZtValueRef& r_value);
ZT_EXPORT bool ZtArrayStoreValueAtIndex(ZtArrayRef array, uint32_t index, ZtValueRef value);
ZT_EXPORT bool ZtArrayRemoveValueAtIndex(ZtArrayRef array, uint32_t index);
// ZtArrayFetchValueWithText with the key's text given as `length` native characters.
ZT_EXPORT bool ZtArrayFetchValueWithNativeChars(ZtArrayRef array, bool case_sensitive,
                                                const ZtNativeChar* chars, uint32_t length,
                                                ZtValueRef& r_value);

// Calls `callback` for each element in slot order (not insertion order); false as soon as a call
// returns false.
ZT_EXPORT bool ZtArrayApply(ZtArrayRef array, ZtArrayApplyCallback callback, void* context);
// `x_cursor` is a slot index kept by the caller, starting at 0. Gives the next element at or after the
// cursor (borrowed) and moves the cursor past its slot; false when the slots are exhausted.
// A key held as a number gets its name the first time a walk asks for it, which can fail for want of
// memory, as ZtArrayApply can: then false with the error pending and the cursor at
// kZtArrayIterateFailed, which a walk that must see every element tests.
ZT_EXPORT bool ZtArrayIterate(ZtArrayRef array, uint32_t& x_cursor, ZtNameRef& r_key, ZtValueRef& r_value);
constexpr uint32_t kZtArrayIterateFailed = UINT32_MAX;

// An immutable copy (constant time: contents are shared). The caller releases `r_copy`.
ZT_EXPORT bool ZtArrayCopy(ZtArrayRef array, ZtArrayRef& r_copy);
// The same, consuming the caller's reference to `array` on success.
ZT_EXPORT bool ZtArrayCopyAndRelease(ZtArrayRef array, ZtArrayRef& r_copy);
// A mutable copy sharing the contents until its first change. The caller releases `r_copy`.
ZT_EXPORT bool ZtArrayMutableCopy(ZtArrayRef array, ZtArrayRef& r_copy);
ZT_EXPORT bool ZtArrayMutableCopyAndRelease(ZtArrayRef array, ZtArrayRef& r_copy);
