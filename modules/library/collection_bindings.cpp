// The standard library's operations on proper lists and arrays, list sorting and the type tests.
// Lists are indexed 1-based (negative from the end) with strict resolution; element equality is
// the foundation's exact value equality.

#include "foundation/include/zt_array_entries.h"
#include "modules/library/library_support.h"
#include "modules/library/standard_library.h"

using namespace zt_library;

namespace {

ZtValueRef OrNull(ZtValueRef value)
{
    return value != nullptr ? value : kZtNull;
}

bool IsMissing(ZtValueRef value)
{
    return value == nullptr || value == kZtNull;
}

// Applies `edit` to a mutable copy of the target and stores the result with value semantics; the
// target stays as it was when any step fails.
template <typename Edit> void EditList(ZtProperListRef& x_list, Edit edit)
{
    ZtProperListRef copy = nullptr;
    if (!ZtProperListMutableCopy(x_list, copy)) return;
    ZtProperListRef result = nullptr;
    if (!edit(copy) || !ZtProperListCopyAndRelease(copy, result)) {
        ZtValueRelease(copy);
        return;
    }
    Store(x_list, result);
}

bool ResolveElementIndex(ZtProperListRef list, int32_t index, bool allow_before, bool allow_after,
                         ZtRange& r_range)
{
    if (!ZtChunkResolveElementIndex(list, nullptr, index, true, allow_before, allow_after, r_range.offset,
                                    r_range.length))
        return ThrowOutOfRange();
    return true;
}

void FetchElement(ZtProperListRef list, int32_t index, ZtValueRef& r_value)
{
    ZtRange range{0, 0};
    if (!ResolveElementIndex(list, index, false, false, range)) return;
    r_value = ZtValueRetain(ZtProperListFetchElementAtIndex(list, range.offset));
}

// Replaces `range` of the list by the elements of `sublist` (or the one `value`).
void SpliceRange(ZtProperListRef& x_list, ZtRange range, ZtProperListRef sublist, ZtValueRef value)
{
    EditList(x_list, [&](ZtProperListRef list) {
        if (range.length > 0 && !ZtProperListRemoveElements(list, range)) return false;
        return sublist != nullptr ? ZtProperListInsertList(list, sublist, range.offset)
                                  : ZtProperListInsertElement(list, OrNull(value), range.offset);
    });
}

void SpliceElements(ZtProperListRef sublist, ZtValueRef value, int32_t first, int32_t last,
                    ZtProperListRef& x_list)
{
    ZtRange range{0, 0};
    if (ResolveElements(x_list, first, last, range)) SpliceRange(x_list, range, sublist, value);
}

// Inserts before (or after) the resolved element: one past the end is allowed before, and index 0
// after, so both ends can be reached.
void InsertAt(ZtProperListRef sublist, ZtValueRef value, int32_t index, bool after, ZtProperListRef& x_list)
{
    ZtRange at{0, 0};
    if (!ResolveElementIndex(x_list, index, after, !after, at)) return;
    uint32_t position = after ? at.offset + at.length : at.offset;
    SpliceRange(x_list, ZtRange{position, 0}, sublist, value);
}

// Index searches: the 1-based index in the whole list of the first (or last) match within `range`
// (the foundation answers positions within the range).
uint32_t IndexOfElement(bool is_last, ZtValueRef value, ZtProperListRef list, ZtRange range)
{
    uint32_t found = 0;
    bool any = is_last ? ZtProperListLastIndexOfElementInRange(list, OrNull(value), range, found)
                       : ZtProperListFirstIndexOfElementInRange(list, OrNull(value), range, found);
    return any ? range.offset + found + 1 : 0;
}

uint32_t OffsetOfList(bool is_last, ZtProperListRef sublist, ZtProperListRef list, ZtRange range)
{
    if (ZtProperListIsEmpty(sublist)) return 0;
    uint32_t found = 0;
    bool any = is_last ? ZtProperListLastOffsetOfListInRange(list, sublist, range, found)
                       : ZtProperListFirstOffsetOfListInRange(list, sublist, range, found);
    return any ? range.offset + found + 1 : 0;
}

ZtRange Whole(ZtProperListRef list)
{
    return ZtRange{0, ZtProperListGetLength(list)};
}

bool RangeAfter(ZtProperListRef list, int32_t index, ZtRange& r_range)
{
    ZtRange at{0, 0};
    if (!ResolveElementIndex(list, index, true, false, at)) return false;
    uint32_t start = at.offset + at.length;
    r_range = ZtRange{start, ZtProperListGetLength(list) - start};
    return true;
}

bool RangeBefore(ZtProperListRef list, int32_t index, ZtRange& r_range)
{
    if (index == 0) {
        r_range = Whole(list);
        return true;
    }
    ZtRange at{0, 0};
    if (!ResolveElementIndex(list, index, false, true, at)) return false;
    r_range = ZtRange{0, at.offset};
    return true;
}

// ---- Sorting.

int32_t CompareNumbers(void*, ZtValueRef left, ZtValueRef right)
{
    double a = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(left));
    double b = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(right));
    // Equal numbers compare equal so that the stable sort keeps their order.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t CompareStrings(void*, ZtValueRef left, ZtValueRef right)
{
    return ZtStringCompareTo(static_cast<ZtStringRef>(left), static_cast<ZtStringRef>(right),
                             kZtStringOptionCompareExact);
}

int32_t CompareData(void*, ZtValueRef left, ZtValueRef right)
{
    return ZtDataCompareTo(static_cast<ZtDataRef>(left), static_cast<ZtDataRef>(right));
}

int32_t CompareByHandler(void* context, ZtValueRef left, ZtValueRef right)
{
    ZtValueRef arguments[] = {left, right};
    ZtValueRef answer = nullptr;
    if (!ZtHandlerInvoke(static_cast<ZtHandlerRef>(context), arguments, 2, answer)) return 0;
    int32_t order = 0;
    if (answer != nullptr && ZtValueGetTypeCode(answer) == kZtValueTypeCodeNumber)
        order = ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(answer));
    ZtValueRelease(answer);
    return order;
}

void SortWith(ZtProperListRef& x_list, bool descending, ZtProperListCompareCallback compare, void* context)
{
    EditList(x_list, [&](ZtProperListRef list) {
        if (!ZtProperListStableSort(list, descending, compare, context)) return false;
        // A failing comparison handler leaves its error pending: the target stays as it was.
        return !ZtErrorIsPending();
    });
}

// Sorts when every element has the type code, else throws `message`.
void SortOfType(ZtProperListRef& x_list, bool descending, ZtValueTypeCode code, const char* message,
                ZtProperListCompareCallback compare)
{
    if (!ZtProperListIsEmpty(x_list) && !ZtProperListIsListOfType(x_list, code)) {
        Throw(message);
        return;
    }
    SortWith(x_list, descending, compare, nullptr);
}

bool IsEmptyValue(ZtValueRef value)
{
    if (value == nullptr) return false;
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeName:
        return ZtNameIsEmpty(static_cast<ZtNameRef>(value));
    case kZtValueTypeCodeString:
        return ZtStringIsEmpty(static_cast<ZtStringRef>(value));
    case kZtValueTypeCodeData:
        return ZtDataIsEmpty(static_cast<ZtDataRef>(value));
    case kZtValueTypeCodeArray:
        return ZtArrayIsEmpty(static_cast<ZtArrayRef>(value));
    case kZtValueTypeCodeProperList:
        return ZtProperListIsEmpty(static_cast<ZtProperListRef>(value));
    default:
        return false;
    }
}

bool HasTypeCode(ZtValueRef value, ZtValueTypeCode code)
{
    return value != nullptr && ZtValueGetTypeCode(value) == code;
}

bool MakeKey(ZtStringRef key, ZtNameRef& r_name)
{
    return ZtNameCreate(key != nullptr ? key : kZtEmptyString, r_name);
}

} // namespace

// ---- Lists.

void ZtListEvalHeadOf(ZtProperListRef list, ZtValueRef& r_value)
{
    FetchElement(list, 1, r_value);
}

void ZtListEvalTailOf(ZtProperListRef list, ZtValueRef& r_value)
{
    FetchElement(list, -1, r_value);
}

void ZtListEvalNumberOfElementsIn(ZtProperListRef list, uint32_t& r_count)
{
    r_count = ZtProperListGetLength(list);
}

void ZtListEvalIsAmongTheElementsOf(ZtValueRef value, ZtProperListRef list, bool& r_result)
{
    r_result = IndexOfElement(false, value, list, Whole(list)) != 0;
}

void ZtListEvalContainsElements(ZtProperListRef list, ZtProperListRef sublist, bool& r_result)
{
    uint32_t offset = 0;
    r_result = ZtProperListFirstOffsetOfList(list, sublist, 0, offset);
}

void ZtListFetchElementOf(int32_t index, ZtProperListRef list, ZtValueRef& r_value)
{
    FetchElement(list, index, r_value);
}

void ZtListFetchIndexOf(ZtProperListRef list, int32_t index, ZtValueRef& r_value)
{
    FetchElement(list, index, r_value);
}

void ZtListFetchFirstElementOf(ZtProperListRef list, ZtValueRef& r_value)
{
    FetchElement(list, 1, r_value);
}

void ZtListFetchLastElementOf(ZtProperListRef list, ZtValueRef& r_value)
{
    FetchElement(list, -1, r_value);
}

void ZtListFetchElementRangeOf(int32_t first, int32_t last, ZtProperListRef list, ZtProperListRef& r_sublist)
{
    ZtRange range{0, 0};
    ZtProperListRef sublist = nullptr;
    if (ResolveElements(list, first, last, range) && ZtProperListCopySublist(list, range, sublist))
        r_sublist = sublist;
}

bool ZtListRepeatForEachElement(uint32_t& x_iterator, ZtValueRef& r_element, ZtProperListRef list)
{
    if (x_iterator >= ZtProperListGetLength(list)) return false;
    r_element = ZtValueRetain(ZtProperListFetchElementAtIndex(list, x_iterator));
    x_iterator += 1;
    return true;
}

void ZtListEvalBeginsWith(ZtProperListRef list, ZtProperListRef sublist, bool& r_result)
{
    r_result = ZtProperListBeginsWithList(list, sublist);
}

void ZtListEvalEndsWith(ZtProperListRef list, ZtProperListRef sublist, bool& r_result)
{
    r_result = ZtProperListEndsWithList(list, sublist);
}

void ZtListEvalIsEqualTo(ZtProperListRef left, ZtProperListRef right, bool& r_result)
{
    r_result = ZtProperListIsEqualTo(left, right);
}

void ZtListEvalIsNotEqualTo(ZtProperListRef left, ZtProperListRef right, bool& r_result)
{
    r_result = !ZtProperListIsEqualTo(left, right);
}

void ZtListEvalIndexOfElement(bool is_last, ZtValueRef value, ZtProperListRef list, uint32_t& r_index)
{
    r_index = IndexOfElement(is_last, value, list, Whole(list));
}

void ZtListEvalIndexOfElementAfter(bool is_last, ZtValueRef value, int32_t index, ZtProperListRef list,
                                   uint32_t& r_index)
{
    ZtRange range{0, 0};
    if (RangeAfter(list, index, range)) r_index = IndexOfElement(is_last, value, list, range);
}

void ZtListEvalIndexOfElementBefore(bool is_first, ZtValueRef value, int32_t index, ZtProperListRef list,
                                    uint32_t& r_index)
{
    ZtRange range{0, 0};
    if (RangeBefore(list, index, range)) r_index = IndexOfElement(!is_first, value, list, range);
}

void ZtListEvalOffsetOfList(bool is_last, ZtProperListRef sublist, ZtProperListRef list, uint32_t& r_offset)
{
    r_offset = OffsetOfList(is_last, sublist, list, Whole(list));
}

void ZtListEvalOffsetOfListAfter(bool is_last, ZtProperListRef sublist, int32_t index, ZtProperListRef list,
                                 uint32_t& r_offset)
{
    ZtRange range{0, 0};
    if (RangeAfter(list, index, range)) r_offset = OffsetOfList(is_last, sublist, list, range);
}

void ZtListEvalOffsetOfListBefore(bool is_first, ZtProperListRef sublist, int32_t index, ZtProperListRef list,
                                  uint32_t& r_offset)
{
    ZtRange range{0, 0};
    if (RangeBefore(list, index, range)) r_offset = OffsetOfList(!is_first, sublist, list, range);
}

void ZtListEvalEmpty(ZtProperListRef& r_list)
{
    r_list = ZtRetain(kZtEmptyProperList);
}

void ZtListExecPushSingleElementOnto(ZtValueRef value, bool at_front, ZtProperListRef& x_list)
{
    EditList(x_list, [&](ZtProperListRef list) {
        return at_front ? ZtProperListPushElementOntoFront(list, OrNull(value))
                        : ZtProperListPushElementOntoBack(list, OrNull(value));
    });
}

void ZtListExecPopElement(bool from_front, ZtProperListRef& x_list, ZtValueRef& r_value)
{
    if (ZtProperListIsEmpty(x_list)) {
        Throw("pop from empty list");
        return;
    }
    ZtValueRef popped = nullptr;
    EditList(x_list, [&](ZtProperListRef list) {
        return from_front ? ZtProperListPopFront(list, popped) : ZtProperListPopBack(list, popped);
    });
    if (popped == nullptr) return;
    if (ZtErrorIsPending()) {
        ZtValueRelease(popped);
        return;
    }
    r_value = popped;
}

void ZtListStoreElementOf(ZtValueRef value, int32_t index, ZtProperListRef& x_list)
{
    SpliceElements(nullptr, value, index, index, x_list);
}

void ZtListStoreIndexOf(ZtValueRef value, ZtProperListRef& x_list, int32_t index)
{
    SpliceElements(nullptr, value, index, index, x_list);
}

void ZtListStoreFirstElementOf(ZtValueRef value, ZtProperListRef& x_list)
{
    SpliceElements(nullptr, value, 1, 1, x_list);
}

void ZtListStoreLastElementOf(ZtValueRef value, ZtProperListRef& x_list)
{
    SpliceElements(nullptr, value, -1, -1, x_list);
}

void ZtListStoreElementRangeOf(ZtValueRef value, int32_t first, int32_t last, ZtProperListRef& x_list)
{
    SpliceElements(nullptr, value, first, last, x_list);
}

void ZtListStoreBeforeElementOf(ZtValueRef value, int32_t index, ZtProperListRef& x_list)
{
    InsertAt(nullptr, value, index, false, x_list);
}

void ZtListStoreAfterElementOf(ZtValueRef value, int32_t index, ZtProperListRef& x_list)
{
    InsertAt(nullptr, value, index, true, x_list);
}

void ZtListSpliceIntoElementRangeOf(ZtProperListRef sublist, int32_t first, int32_t last,
                                    ZtProperListRef& x_list)
{
    SpliceElements(sublist, nullptr, first, last, x_list);
}

void ZtListSpliceIntoElementOf(ZtProperListRef sublist, int32_t index, ZtProperListRef& x_list)
{
    SpliceElements(sublist, nullptr, index, index, x_list);
}

void ZtListSpliceIntoFirstElementOf(ZtProperListRef sublist, ZtProperListRef& x_list)
{
    SpliceElements(sublist, nullptr, 1, 1, x_list);
}

void ZtListSpliceIntoLastElementOf(ZtProperListRef sublist, ZtProperListRef& x_list)
{
    SpliceElements(sublist, nullptr, -1, -1, x_list);
}

void ZtListSpliceBeforeElementOf(ZtProperListRef sublist, int32_t index, ZtProperListRef& x_list)
{
    InsertAt(sublist, nullptr, index, false, x_list);
}

void ZtListSpliceAfterElementOf(ZtProperListRef sublist, int32_t index, ZtProperListRef& x_list)
{
    InsertAt(sublist, nullptr, index, true, x_list);
}

void ZtListSpliceBefore(ZtProperListRef sublist, ZtProperListRef& x_list)
{
    SpliceRange(x_list, ZtRange{0, 0}, sublist, nullptr);
}

void ZtListSpliceAfter(ZtProperListRef sublist, ZtProperListRef& x_list)
{
    SpliceRange(x_list, ZtRange{ZtProperListGetLength(x_list), 0}, sublist, nullptr);
}

void ZtListExecDeleteElementRangeOf(int32_t first, int32_t last, ZtProperListRef& x_list)
{
    SpliceElements(kZtEmptyProperList, nullptr, first, last, x_list);
}

void ZtListExecDeleteElementOf(int32_t index, ZtProperListRef& x_list)
{
    SpliceElements(kZtEmptyProperList, nullptr, index, index, x_list);
}

void ZtListExecDeleteFirstElementOf(ZtProperListRef& x_list)
{
    SpliceElements(kZtEmptyProperList, nullptr, 1, 1, x_list);
}

void ZtListExecDeleteLastElementOf(ZtProperListRef& x_list)
{
    SpliceElements(kZtEmptyProperList, nullptr, -1, -1, x_list);
}

// ---- Arrays.

namespace {

// The keys (as strings) or the values of an array in its iteration order.
void ArrayColumn(ZtArrayRef array, bool keys, ZtProperListRef& r_list)
{
    ZtProperListRef list = nullptr;
    if (!ZtProperListCreateMutable(list)) return;
    uint32_t cursor = 0;
    ZtNameRef key = nullptr;
    ZtValueRef value = nullptr;
    while (ZtArrayIterate(array, cursor, key, value)) {
        ZtValueRef element = keys ? static_cast<ZtValueRef>(ZtNameGetString(key)) : value;
        if (!ZtProperListPushElementOntoBack(list, element)) {
            ZtValueRelease(list);
            return;
        }
    }
    if (cursor == kZtArrayIterateFailed) {
        ZtValueRelease(list);
        return;
    }
    ZtProperListRef result = nullptr;
    if (!ZtProperListCopyAndRelease(list, result)) {
        ZtValueRelease(list);
        return;
    }
    r_list = result;
}

template <typename Edit> void EditArray(ZtArrayRef& x_array, Edit edit)
{
    ZtArrayRef copy = nullptr;
    if (!ZtArrayMutableCopy(x_array, copy)) return;
    ZtArrayRef result = nullptr;
    if (!edit(copy) || !ZtArrayCopyAndRelease(copy, result)) {
        ZtValueRelease(copy);
        return;
    }
    Store(x_array, result);
}

} // namespace

void ZtArrayEvalKeysOf(ZtArrayRef array, ZtProperListRef& r_keys)
{
    ArrayColumn(array, true, r_keys);
}

void ZtArrayEvalElementsOf(ZtArrayRef array, ZtProperListRef& r_elements)
{
    ArrayColumn(array, false, r_elements);
}

void ZtArrayEvalNumberOfElementsIn(ZtArrayRef array, uint32_t& r_count)
{
    r_count = ZtArrayGetCount(array);
}

void ZtArrayEvalIsAmongTheElementsOf(ZtValueRef value, bool /*ignored*/, ZtArrayRef array, bool& r_result)
{
    uint32_t cursor = 0;
    ZtArrayEntry entry;
    r_result = false;
    while (ZtArrayIterateEntries(array, cursor, entry)) {
        if (ZtValueIsEqualTo(entry.value, OrNull(value))) {
            r_result = true;
            return;
        }
    }
}

bool ZtArrayRepeatForEachElement(uint32_t& x_iterator, ZtValueRef& r_value, ZtArrayRef array)
{
    ZtArrayEntry entry;
    if (!ZtArrayIterateEntries(array, x_iterator, entry)) return false;
    r_value = ZtValueRetain(entry.value);
    return true;
}

bool ZtArrayRepeatForEachKey(uint32_t& x_iterator, ZtStringRef& r_key, ZtArrayRef array)
{
    ZtNameRef key = nullptr;
    ZtValueRef value = nullptr;
    if (!ZtArrayIterate(array, x_iterator, key, value)) return false;
    r_key = ZtRetain(ZtNameGetString(key));
    return true;
}

void ZtArrayEvalEmpty(ZtArrayRef& r_array)
{
    r_array = ZtRetain(kZtEmptyArray);
}

void ZtArrayEvalIsAmongTheKeysOfCaseless(ZtStringRef key, bool is_not, ZtArrayRef array, bool& r_result)
{
    ZtNameRef name = nullptr;
    if (!MakeKey(key, name)) return;
    ZtValueRef value = nullptr;
    r_result = ZtArrayFetchValue(array, ZtArrayIsCaseSensitive(array), name, value) != is_not;
    ZtValueRelease(name);
}

void ZtArrayFetchElementOfCaseless(ZtArrayRef array, ZtStringRef key, ZtValueRef& r_value)
{
    ZtNameRef name = nullptr;
    if (!MakeKey(key, name)) return;
    ZtValueRef value = nullptr;
    if (ZtArrayFetchValue(array, ZtArrayIsCaseSensitive(array), name, value)) {
        r_value = ZtValueRetain(value);
    } else {
        Throw("array key does not exist");
    }
    ZtValueRelease(name);
}

void ZtArrayStoreElementOfCaseless(ZtValueRef value, ZtArrayRef& x_array, ZtStringRef key)
{
    ZtNameRef name = nullptr;
    if (!MakeKey(key, name)) return;
    EditArray(x_array, [&](ZtArrayRef array) {
        return ZtArrayStoreValue(array, ZtArrayIsCaseSensitive(array), name, OrNull(value));
    });
    ZtValueRelease(name);
}

void ZtArrayDeleteElementOfCaseless(ZtArrayRef& x_array, ZtStringRef key)
{
    ZtNameRef name = nullptr;
    if (!MakeKey(key, name)) return;
    ZtValueRef value = nullptr;
    if (ZtArrayFetchValue(x_array, ZtArrayIsCaseSensitive(x_array), name, value)) {
        EditArray(x_array, [&](ZtArrayRef array) {
            return ZtArrayRemoveValue(array, ZtArrayIsCaseSensitive(array), name);
        });
    }
    ZtValueRelease(name);
}

// ---- Sorting.

void ZtSortExecSortList(ZtProperListRef& x_list, bool descending)
{
    if (ZtProperListIsEmpty(x_list)) return;
    ZtValueTypeCode code = kZtValueTypeCodeNull;
    if (!ZtProperListIsHomogeneous(x_list, code)) {
        Throw("list elements are not all of the same type");
        return;
    }
    switch (code) {
    case kZtValueTypeCodeNumber:
        SortWith(x_list, descending, CompareNumbers, nullptr);
        return;
    case kZtValueTypeCodeString:
        SortWith(x_list, descending, CompareStrings, nullptr);
        return;
    case kZtValueTypeCodeData:
        SortWith(x_list, descending, CompareData, nullptr);
        return;
    default:
        Throw("list type does not have default comparison operator");
        return;
    }
}

void ZtSortExecSortListAscending(ZtProperListRef& x_list)
{
    ZtSortExecSortList(x_list, false);
}

void ZtSortExecSortListDescending(ZtProperListRef& x_list)
{
    ZtSortExecSortList(x_list, true);
}

void ZtSortExecSortListText(ZtProperListRef& x_list, bool descending)
{
    SortOfType(x_list, descending, kZtValueTypeCodeString, "list contains non-string element",
               CompareStrings);
}

void ZtSortExecSortListAscendingText(ZtProperListRef& x_list)
{
    ZtSortExecSortListText(x_list, false);
}

void ZtSortExecSortListDescendingText(ZtProperListRef& x_list)
{
    ZtSortExecSortListText(x_list, true);
}

void ZtSortExecSortListBinary(ZtProperListRef& x_list, bool descending)
{
    SortOfType(x_list, descending, kZtValueTypeCodeData, "list contains non-data element", CompareData);
}

void ZtSortExecSortListAscendingBinary(ZtProperListRef& x_list)
{
    ZtSortExecSortListBinary(x_list, false);
}

void ZtSortExecSortListDescendingBinary(ZtProperListRef& x_list)
{
    ZtSortExecSortListBinary(x_list, true);
}

void ZtSortExecSortListNumeric(ZtProperListRef& x_list, bool descending)
{
    SortOfType(x_list, descending, kZtValueTypeCodeNumber, "list contains non-numeric element",
               CompareNumbers);
}

void ZtSortExecSortListAscendingNumeric(ZtProperListRef& x_list)
{
    ZtSortExecSortListNumeric(x_list, false);
}

void ZtSortExecSortListDescendingNumeric(ZtProperListRef& x_list)
{
    ZtSortExecSortListNumeric(x_list, true);
}

void ZtSortExecSortListUsingHandler(ZtProperListRef& x_list, ZtHandlerRef handler)
{
    SortWith(x_list, false, CompareByHandler, handler);
}

// ---- Type tests.

void ZtTypeEvalIsEmpty(ZtValueRef value, bool& r_result)
{
    r_result = IsEmptyValue(value);
}

void ZtTypeEvalIsNotEmpty(ZtValueRef value, bool& r_result)
{
    r_result = !IsEmptyValue(value);
}

void ZtTypeEvalIsDefined(ZtValueRef value, bool& r_result)
{
    r_result = !IsMissing(value);
}

void ZtTypeEvalIsNotDefined(ZtValueRef value, bool& r_result)
{
    r_result = IsMissing(value);
}

void ZtTypeEvalIsABoolean(ZtValueRef value, bool& r_result)
{
    r_result = HasTypeCode(value, kZtValueTypeCodeBoolean);
}

void ZtTypeEvalIsANumber(ZtValueRef value, bool& r_result)
{
    r_result = HasTypeCode(value, kZtValueTypeCodeNumber);
}

void ZtTypeEvalIsAString(ZtValueRef value, bool& r_result)
{
    r_result = HasTypeCode(value, kZtValueTypeCodeString);
}

void ZtTypeEvalIsAData(ZtValueRef value, bool& r_result)
{
    r_result = HasTypeCode(value, kZtValueTypeCodeData);
}

void ZtTypeEvalIsAnArray(ZtValueRef value, bool& r_result)
{
    r_result = HasTypeCode(value, kZtValueTypeCodeArray);
}

void ZtTypeEvalIsAList(ZtValueRef value, bool& r_result)
{
    r_result = HasTypeCode(value, kZtValueTypeCodeProperList);
}

void ZtNothingEvalIsNothingEqualTo(ZtValueRef /*nothing*/, ZtValueRef value, bool& r_result)
{
    r_result = IsMissing(value);
}

void ZtNothingEvalIsEqualToNothing(ZtValueRef value, ZtValueRef /*nothing*/, bool& r_result)
{
    r_result = IsMissing(value);
}

void ZtNothingEvalIsNothingNotEqualTo(ZtValueRef /*nothing*/, ZtValueRef value, bool& r_result)
{
    r_result = !IsMissing(value);
}

void ZtNothingEvalIsNotEqualToNothing(ZtValueRef value, ZtValueRef /*nothing*/, bool& r_result)
{
    r_result = !IsMissing(value);
}
