// The standard library's text operations: code units, chars (grapheme clusters), strings and the
// split and combine conversions between text and lists. Strings compare exactly everywhere here.

#include "modules/library/standard_library.h"

#include "modules/library/library_support.h"

using namespace zt_library;

namespace {

constexpr ZtStringOptions kExact = ZtStringOptions(0);

// The target with `range` replaced by `value`, stored with value semantics.
void ReplaceUnits(ZtStringRef& x_target, ZtRange range, ZtStringRef value)
{
    ZtStringRef copy = nullptr;
    if (!ZtStringMutableCopy(x_target, copy)) return;
    ZtStringRef result = nullptr;
    if (!ZtStringReplace(copy, range, value) || !ZtStringCopyAndRelease(copy, result)) {
        ZtValueRelease(copy);
        return;
    }
    Store(x_target, result);
}

void CopyUnits(ZtStringRef string, ZtRange range, ZtStringRef& r_result)
{
    ZtStringRef result = nullptr;
    if (ZtStringCopySubstring(string, range, result)) r_result = result;
}

// The first (or last) exact occurrence of `needle` within `range` of `string`, as a code unit offset.
bool FindUnits(bool is_last, ZtStringRef needle, ZtStringRef string, ZtRange range, uint32_t& r_offset)
{
    if (ZtStringIsEmpty(needle)) return false;
    return is_last ? ZtStringLastIndexOfStringInRange(string, needle, range, kExact, r_offset)
                   : ZtStringFirstIndexOfStringInRange(string, needle, range, kExact, r_offset);
}

ZtRange UnitsFrom(ZtStringRef string, uint32_t start, int32_t count)
{
    uint32_t length = ZtStringGetLength(string);
    if (start > length) start = length;
    uint32_t available = length - start;
    uint32_t wanted = count < 0 ? available : uint32_t(count);
    return ZtRange{start, wanted < available ? wanted : available};
}

// The 1-based char index of the char that holds code unit `offset`.
uint32_t CharNumberOfUnit(ZtStringRef string, uint32_t offset)
{
    ZtRange chars{0, 0};
    if (!ZtStringUnmapGraphemeIndices(string, ZtRange{0, offset}, chars)) return 0;
    return chars.length + 1;
}

uint32_t CountChars(ZtStringRef string)
{
    ZtChunkIterator* iterator = ZtChunkIteratorCreate(string, nullptr, kZtChunkUnitCharacter,
                                                      kZtLineEndString, kZtCommaString, kExact);
    if (iterator == nullptr) return 0;
    uint32_t count = iterator->CountChunks();
    delete iterator;
    return count;
}

// The resolved strict index, or the empty position before the first unit (index 0) or after the
// last (one past the end) where the search allows it.
bool ResolveSearchIndex(ZtStringRef string, int32_t index, bool allow_before, bool allow_after, bool chars,
                        ZtRange& r_units)
{
    ZtRange resolved{0, 0};
    bool found = chars ? ZtChunkResolveCharacterIndex(string, nullptr, index, true, allow_before, allow_after,
                                                      resolved.offset, resolved.length)
                       : ZtChunkResolveCodeunitIndex(string, nullptr, index, true, allow_before, allow_after,
                                                     resolved.offset, resolved.length);
    if (!found) return ThrowOutOfRange();
    if (!chars) {
        r_units = resolved;
        return true;
    }
    return ZtStringMapGraphemeIndices(string, resolved, r_units);
}

} // namespace

// ---- Code units.

void ZtCodeunitEvalNumberOfCodeunitsIn(ZtStringRef string, uint32_t& r_count)
{
    r_count = ZtStringGetLength(string);
}

void ZtCodeunitEvalIsAmongTheCodeunitsOf(ZtStringRef needle, ZtStringRef string, bool& r_result)
{
    if (ZtStringGetLength(needle) != 1) {
        Throw("needle must be a single char");
        return;
    }
    r_result = ZtStringContains(string, needle, kExact);
}

void ZtCodeunitFetchCodeunitRangeOf(int32_t first, int32_t last, ZtStringRef string, ZtStringRef& r_result)
{
    ZtRange range{0, 0};
    if (ResolveCodeunits(string, first, last, range)) CopyUnits(string, range, r_result);
}

void ZtCodeunitFetchCodeunitOf(int32_t index, ZtStringRef string, ZtStringRef& r_result)
{
    ZtCodeunitFetchCodeunitRangeOf(index, index, string, r_result);
}

void ZtCodeunitFetchFirstCodeunitOf(ZtStringRef string, ZtStringRef& r_result)
{
    ZtCodeunitFetchCodeunitRangeOf(1, 1, string, r_result);
}

void ZtCodeunitFetchLastCodeunitOf(ZtStringRef string, ZtStringRef& r_result)
{
    ZtCodeunitFetchCodeunitRangeOf(-1, -1, string, r_result);
}

void ZtCodeunitEvalOffsetOfCodeunitsInRange(bool is_last, ZtStringRef needle, ZtStringRef string,
                                            uint32_t start, int32_t count, uint32_t& r_offset)
{
    ZtRange range = UnitsFrom(string, start, count);
    uint32_t found = 0;
    r_offset = FindUnits(is_last, needle, string, range, found) ? found - range.offset + 1 : 0;
}

void ZtCodeunitEvalOffsetOfCodeunits(bool is_last, ZtStringRef needle, ZtStringRef string, uint32_t& r_offset)
{
    ZtCodeunitEvalOffsetOfCodeunitsInRange(is_last, needle, string, 0, -1, r_offset);
}

void ZtCodeunitEvalOffsetOfCodeunitsAfter(bool is_last, ZtStringRef needle, int32_t index, ZtStringRef string,
                                          uint32_t& r_offset)
{
    ZtRange at{0, 0};
    if (!ResolveSearchIndex(string, index, true, false, false, at)) return;
    ZtCodeunitEvalOffsetOfCodeunitsInRange(is_last, needle, string, at.offset + at.length, -1, r_offset);
}

void ZtCodeunitEvalOffsetOfCodeunitsBefore(bool is_first, ZtStringRef needle, int32_t index,
                                           ZtStringRef string, uint32_t& r_offset)
{
    ZtRange at{0, 0};
    if (!ResolveSearchIndex(string, index, false, true, false, at)) return;
    ZtCodeunitEvalOffsetOfCodeunitsInRange(!is_first, needle, string, 0, int32_t(at.offset), r_offset);
}

void ZtCodeunitEvalContains(ZtStringRef string, ZtStringRef needle, bool& r_result)
{
    r_result = ZtStringContains(string, needle, kExact);
}

void ZtCodeunitEvalBeginsWith(ZtStringRef string, ZtStringRef prefix, bool& r_result)
{
    r_result = ZtStringBeginsWith(string, prefix, kExact, nullptr);
}

void ZtCodeunitEvalEndsWith(ZtStringRef string, ZtStringRef suffix, bool& r_result)
{
    r_result = ZtStringEndsWith(string, suffix, kExact, nullptr);
}

bool ZtCodeunitRepeatForEachCodeunit(uint32_t& x_iterator, ZtStringRef& r_element, ZtStringRef string)
{
    if (x_iterator >= ZtStringGetLength(string)) return false;
    ZtStringRef unit = nullptr;
    if (!ZtStringCopySubstring(string, ZtRange{x_iterator, 1}, unit)) return false;
    r_element = unit;
    x_iterator += 1;
    return true;
}

void ZtCodeunitStoreCodeunitRangeOf(ZtStringRef value, int32_t first, int32_t last, ZtStringRef& x_string)
{
    ZtRange range{0, 0};
    if (ResolveCodeunits(x_string, first, last, range)) ReplaceUnits(x_string, range, value);
}

void ZtCodeunitStoreCodeunitOf(ZtStringRef value, int32_t index, ZtStringRef& x_string)
{
    ZtCodeunitStoreCodeunitRangeOf(value, index, index, x_string);
}

void ZtCodeunitStoreFirstCodeunitOf(ZtStringRef value, ZtStringRef& x_string)
{
    ZtCodeunitStoreCodeunitRangeOf(value, 1, 1, x_string);
}

void ZtCodeunitStoreLastCodeunitOf(ZtStringRef value, ZtStringRef& x_string)
{
    ZtCodeunitStoreCodeunitRangeOf(value, -1, -1, x_string);
}

void ZtCodeunitExecDeleteCodeunitRangeOf(int32_t first, int32_t last, ZtStringRef& x_string)
{
    ZtCodeunitStoreCodeunitRangeOf(kZtEmptyString, first, last, x_string);
}

void ZtCodeunitExecDeleteCodeunitOf(int32_t index, ZtStringRef& x_string)
{
    ZtCodeunitStoreCodeunitRangeOf(kZtEmptyString, index, index, x_string);
}

void ZtCodeunitExecDeleteFirstCodeunitOf(ZtStringRef& x_string)
{
    ZtCodeunitStoreCodeunitRangeOf(kZtEmptyString, 1, 1, x_string);
}

void ZtCodeunitExecDeleteLastCodeunitOf(ZtStringRef& x_string)
{
    ZtCodeunitStoreCodeunitRangeOf(kZtEmptyString, -1, -1, x_string);
}

// ---- Chars.

void ZtCharEvalNumberOfCharsIn(ZtStringRef string, uint32_t& r_count)
{
    r_count = CountChars(string);
}

void ZtCharEvalIsAmongTheCharsOf(ZtStringRef needle, ZtStringRef string, bool& r_result)
{
    if (ZtStringIsEmpty(needle) || CountChars(needle) != 1) {
        Throw("needle must be a single char");
        return;
    }
    ZtChunkIterator* iterator = ZtChunkIteratorCreate(string, nullptr, kZtChunkUnitCharacter,
                                                      kZtLineEndString, kZtCommaString, kExact);
    if (iterator == nullptr) return;
    r_result = iterator->IsAmong(needle);
    delete iterator;
}

void ZtCharFetchCharRangeOf(int32_t first, int32_t last, ZtStringRef string, ZtStringRef& r_result)
{
    ZtRange range{0, 0};
    if (ResolveChars(string, first, last, range)) CopyUnits(string, range, r_result);
}

void ZtCharFetchCharOf(int32_t index, ZtStringRef string, ZtStringRef& r_result)
{
    ZtCharFetchCharRangeOf(index, index, string, r_result);
}

void ZtCharFetchFirstCharOf(ZtStringRef string, ZtStringRef& r_result)
{
    ZtCharFetchCharRangeOf(1, 1, string, r_result);
}

void ZtCharFetchLastCharOf(ZtStringRef string, ZtStringRef& r_result)
{
    ZtCharFetchCharRangeOf(-1, -1, string, r_result);
}

// Searches the code units of the char range [start, start + count) (count -1: to the end) and
// answers the 1-based char index of the match within the whole string.
void ZtCharEvalOffsetOfCharsInRange(bool is_last, ZtStringRef needle, ZtStringRef string, uint32_t start,
                                    int32_t count, uint32_t& r_offset)
{
    ZtRange chars{start, count < 0 ? UINT32_MAX : uint32_t(count)};
    ZtRange units{0, 0};
    if (!ZtStringMapGraphemeIndices(string, chars, units)) return;
    uint32_t found = 0;
    r_offset = FindUnits(is_last, needle, string, units, found) ? CharNumberOfUnit(string, found) : 0;
}

void ZtCharEvalOffsetOfChars(bool is_last, ZtStringRef needle, ZtStringRef string, uint32_t& r_offset)
{
    ZtCharEvalOffsetOfCharsInRange(is_last, needle, string, 0, -1, r_offset);
}

void ZtCharEvalOffsetOfCharsAfter(bool is_last, ZtStringRef needle, int32_t index, ZtStringRef string,
                                  uint32_t& r_offset)
{
    ZtRange at{0, 0};
    if (!ResolveSearchIndex(string, index, true, false, true, at)) return;
    ZtRange units = UnitsFrom(string, at.offset + at.length, -1);
    uint32_t found = 0;
    r_offset = FindUnits(is_last, needle, string, units, found) ? CharNumberOfUnit(string, found) : 0;
}

void ZtCharEvalOffsetOfCharsBefore(bool is_first, ZtStringRef needle, int32_t index, ZtStringRef string,
                                   uint32_t& r_offset)
{
    ZtRange at{0, 0};
    if (!ResolveSearchIndex(string, index, false, true, true, at)) return;
    uint32_t found = 0;
    r_offset = FindUnits(!is_first, needle, string, ZtRange{0, at.offset}, found)
                   ? CharNumberOfUnit(string, found)
                   : 0;
}

void ZtCharEvalContains(ZtStringRef string, ZtStringRef needle, bool& r_result)
{
    ZtCodeunitEvalContains(string, needle, r_result);
}

void ZtCharEvalBeginsWith(ZtStringRef string, ZtStringRef prefix, bool& r_result)
{
    r_result = ZtStringBeginsWith(string, prefix, kExact, nullptr);
}

void ZtCharEvalEndsWith(ZtStringRef string, ZtStringRef suffix, bool& r_result)
{
    r_result = ZtStringEndsWith(string, suffix, kExact, nullptr);
}

// The iterator is the chunk iterator over the string's chars, made on the first call and deleted
// when it reports the end.
bool ZtCharRepeatForEachChar(void*& x_iterator, ZtStringRef& r_element, ZtStringRef string)
{
    ZtChunkIterator* iterator = static_cast<ZtChunkIterator*>(x_iterator);
    if (iterator == nullptr) {
        iterator = ZtChunkIteratorCreate(string, nullptr, kZtChunkUnitCharacter, kZtLineEndString,
                                         kZtCommaString, kExact);
        if (iterator == nullptr) return false;
        x_iterator = iterator;
    }
    ZtStringRef element = nullptr;
    if (!iterator->Next() || !ZtStringCopySubstring(string, iterator->GetChunkRange(), element)) {
        delete iterator;
        x_iterator = nullptr;
        return false;
    }
    r_element = element;
    return true;
}

void ZtCharStoreCharRangeOf(ZtStringRef value, int32_t first, int32_t last, ZtStringRef& x_string)
{
    ZtRange range{0, 0};
    if (ResolveChars(x_string, first, last, range)) ReplaceUnits(x_string, range, value);
}

void ZtCharStoreCharOf(ZtStringRef value, int32_t index, ZtStringRef& x_string)
{
    ZtCharStoreCharRangeOf(value, index, index, x_string);
}

void ZtCharStoreFirstCharOf(ZtStringRef value, ZtStringRef& x_string)
{
    ZtCharStoreCharRangeOf(value, 1, 1, x_string);
}

void ZtCharStoreLastCharOf(ZtStringRef value, ZtStringRef& x_string)
{
    ZtCharStoreCharRangeOf(value, -1, -1, x_string);
}

void ZtCharExecDeleteCharRangeOf(int32_t first, int32_t last, ZtStringRef& x_string)
{
    ZtCharStoreCharRangeOf(kZtEmptyString, first, last, x_string);
}

void ZtCharExecDeleteCharOf(int32_t index, ZtStringRef& x_string)
{
    ZtCharStoreCharRangeOf(kZtEmptyString, index, index, x_string);
}

void ZtCharExecDeleteFirstCharOf(ZtStringRef& x_string)
{
    ZtCharStoreCharRangeOf(kZtEmptyString, 1, 1, x_string);
}

void ZtCharExecDeleteLastCharOf(ZtStringRef& x_string)
{
    ZtCharStoreCharRangeOf(kZtEmptyString, -1, -1, x_string);
}

void ZtCharEvalNewlineCharacter(ZtStringRef& r_result)
{
    r_result = ZtRetain(kZtLineEndString);
}

void ZtStringEvalCodeOfChar(ZtStringRef string, uint32_t& r_code)
{
    uint32_t length = ZtStringGetLength(string);
    if (length == 1) {
        r_code = ZtStringGetCharAtIndex(string, 0);
        return;
    }
    if (length == 2 && ZtStringIsValidSurrogatePair(string, 0)) {
        r_code = ZtStringSurrogatesToCodepoint(ZtStringGetCharAtIndex(string, 0),
                                               ZtStringGetCharAtIndex(string, 1));
        return;
    }
    Throw("not a single code character");
}

void ZtStringEvalCharWithCode(uint32_t code, ZtStringRef& r_result)
{
    if (code > 0x1FFFFF) {
        Throw("code out of range");
        return;
    }
    ZtChar units[2];
    uint32_t count = 1;
    if (code < 0x10000) {
        units[0] = ZtChar(code);
    } else {
        // Codes beyond the last code point still make a pair of units, as the language has always done.
        units[0] = ZtChar(0xD7C0 + (code >> 10));
        units[1] = ZtChar(0xDC00 + (code & 0x3FF));
        count = 2;
    }
    ZtStringRef result = nullptr;
    if (ZtStringCreateWithChars(units, count, result)) r_result = result;
}

// ---- Strings.

void ZtStringEvalConcatenate(ZtStringRef left, ZtStringRef right, ZtStringRef& r_result)
{
    ZtStringRef result = nullptr;
    if (ZtStringCreateWithStrings(result, left, right)) r_result = result;
}

void ZtStringEvalConcatenateWithSpace(ZtStringRef left, ZtStringRef right, ZtStringRef& r_result)
{
    ZtStringRef result = nullptr;
    if (ZtStringCreateWithStringsAndSeparator(result, ' ', left, right)) r_result = result;
}

void ZtStringEvalIsEqualTo(ZtStringRef left, ZtStringRef right, bool& r_result)
{
    r_result = ZtStringIsEqualTo(left, right, kExact);
}

void ZtStringEvalIsNotEqualTo(ZtStringRef left, ZtStringRef right, bool& r_result)
{
    r_result = !ZtStringIsEqualTo(left, right, kExact);
}

void ZtStringEvalIsLessThan(ZtStringRef left, ZtStringRef right, bool& r_result)
{
    r_result = ZtStringCompareTo(left, right, kExact) < 0;
}

void ZtStringEvalIsGreaterThan(ZtStringRef left, ZtStringRef right, bool& r_result)
{
    r_result = ZtStringCompareTo(left, right, kExact) > 0;
}

void ZtStringEvalEmpty(ZtStringRef& r_result)
{
    r_result = ZtRetain(kZtEmptyString);
}

void ZtStringExecPutStringBefore(ZtStringRef value, ZtStringRef& x_target)
{
    if (ZtErrorIsPending()) return;
    ZtStringRef result = nullptr;
    if (ZtStringCreateWithStrings(result, value, x_target != nullptr ? x_target : kZtEmptyString))
        Store(x_target, result);
}

void ZtStringExecPutStringAfter(ZtStringRef value, ZtStringRef& x_target)
{
    if (ZtErrorIsPending()) return;
    ZtStringRef result = nullptr;
    if (ZtStringCreateWithStrings(result, x_target != nullptr ? x_target : kZtEmptyString, value))
        Store(x_target, result);
}

void ZtStringExecReplace(ZtStringRef pattern, ZtStringRef replacement, ZtStringRef& x_target)
{
    ZtStringRef copy = nullptr;
    if (!ZtStringMutableCopy(x_target, copy)) return;
    ZtStringRef result = nullptr;
    if (!ZtStringFindAndReplace(copy, pattern, replacement, kExact) ||
        !ZtStringCopyAndRelease(copy, result)) {
        ZtValueRelease(copy);
        return;
    }
    Store(x_target, result);
}

namespace {

void MapCase(ZtStringRef string, bool upper, ZtStringRef& r_result)
{
    ZtStringRef copy = nullptr;
    if (!ZtStringMutableCopy(string, copy)) return;
    bool mapped = upper ? ZtStringUppercase(copy, kZtSharedLocale) : ZtStringLowercase(copy, kZtSharedLocale);
    ZtStringRef result = nullptr;
    if (!mapped || !ZtStringCopyAndRelease(copy, result)) {
        ZtValueRelease(copy);
        return;
    }
    r_result = result;
}

} // namespace

void ZtStringEvalLowercaseOf(ZtStringRef string, ZtStringRef& r_result)
{
    MapCase(string, false, r_result);
}

void ZtStringEvalUppercaseOf(ZtStringRef string, ZtStringRef& r_result)
{
    MapCase(string, true, r_result);
}

// ---- Conversions between text and lists.

void ZtTypeConvertExecSplitStringByDelimiter(ZtStringRef string, ZtStringRef delimiter,
                                             ZtProperListRef& r_list)
{
    ZtProperListRef list = nullptr;
    if (ZtStringSplitByDelimiter(string, delimiter, kExact, list)) r_list = list;
}

void ZtTypeConvertExecCombineListWithDelimiter(ZtProperListRef list, ZtStringRef delimiter,
                                               ZtStringRef& r_string)
{
    uint32_t count = ZtProperListGetLength(list);
    for (uint32_t i = 0; i < count; ++i) {
        if (ZtValueGetTypeCode(ZtProperListFetchElementAtIndex(list, i)) != kZtValueTypeCodeString) {
            Throw("cannot combine list with non-string elements");
            return;
        }
    }
    ZtStringRef combined = nullptr;
    if (!ZtStringCreateMutable(0, combined)) return;
    for (uint32_t i = 0; i < count; ++i) {
        ZtStringRef element = static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(list, i));
        if ((i > 0 && !ZtStringAppend(combined, delimiter)) || !ZtStringAppend(combined, element)) {
            ZtValueRelease(combined);
            return;
        }
    }
    ZtStringRef result = nullptr;
    if (!ZtStringCopyAndRelease(combined, result)) {
        ZtValueRelease(combined);
        return;
    }
    r_string = result;
}
