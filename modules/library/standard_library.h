// The native operations of the module language's standard library, exported under C names that
// the built-in modules bind when they load. Results come through the last out-parameter (the
// iteration functions also answer whether they delivered an element); in-out targets (x_) are
// replaced with value semantics; failures leave a pending error (the generic error with its
// "reason") and change no target.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// ---- Code units, chars, strings and the text-list conversions.

ZT_EXPORT void ZtCodeunitEvalNumberOfCodeunitsIn(ZtStringRef string, uint32_t& r_count);
ZT_EXPORT void ZtCodeunitEvalIsAmongTheCodeunitsOf(ZtStringRef needle, ZtStringRef string, bool& r_result);
ZT_EXPORT void ZtCodeunitFetchCodeunitRangeOf(int32_t first, int32_t last, ZtStringRef string,
                                              ZtStringRef& r_result);
ZT_EXPORT void ZtCodeunitFetchCodeunitOf(int32_t index, ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCodeunitFetchFirstCodeunitOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCodeunitFetchLastCodeunitOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCodeunitEvalOffsetOfCodeunitsInRange(bool is_last, ZtStringRef needle, ZtStringRef string,
                                                      uint32_t start, int32_t count, uint32_t& r_offset);
ZT_EXPORT void ZtCodeunitEvalOffsetOfCodeunits(bool is_last, ZtStringRef needle, ZtStringRef string,
                                               uint32_t& r_offset);
ZT_EXPORT void ZtCodeunitEvalOffsetOfCodeunitsAfter(bool is_last, ZtStringRef needle, int32_t index,
                                                    ZtStringRef string, uint32_t& r_offset);
ZT_EXPORT void ZtCodeunitEvalOffsetOfCodeunitsBefore(bool is_first, ZtStringRef needle, int32_t index,
                                                     ZtStringRef string, uint32_t& r_offset);
ZT_EXPORT void ZtCodeunitEvalContains(ZtStringRef string, ZtStringRef needle, bool& r_result);
ZT_EXPORT void ZtCodeunitEvalBeginsWith(ZtStringRef string, ZtStringRef prefix, bool& r_result);
ZT_EXPORT void ZtCodeunitEvalEndsWith(ZtStringRef string, ZtStringRef suffix, bool& r_result);
ZT_EXPORT bool ZtCodeunitRepeatForEachCodeunit(uint32_t& x_iterator, ZtStringRef& r_element,
                                               ZtStringRef string);
ZT_EXPORT void ZtCodeunitStoreCodeunitRangeOf(ZtStringRef value, int32_t first, int32_t last,
                                              ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitStoreCodeunitOf(ZtStringRef value, int32_t index, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitStoreFirstCodeunitOf(ZtStringRef value, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitStoreLastCodeunitOf(ZtStringRef value, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitExecDeleteCodeunitRangeOf(int32_t first, int32_t last, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitExecDeleteCodeunitOf(int32_t index, ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitExecDeleteFirstCodeunitOf(ZtStringRef& x_string);
ZT_EXPORT void ZtCodeunitExecDeleteLastCodeunitOf(ZtStringRef& x_string);
ZT_EXPORT void ZtCharEvalNumberOfCharsIn(ZtStringRef string, uint32_t& r_count);
ZT_EXPORT void ZtCharEvalIsAmongTheCharsOf(ZtStringRef needle, ZtStringRef string, bool& r_result);
ZT_EXPORT void ZtCharFetchCharRangeOf(int32_t first, int32_t last, ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCharFetchCharOf(int32_t index, ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCharFetchFirstCharOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCharFetchLastCharOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtCharEvalOffsetOfCharsInRange(bool is_last, ZtStringRef needle, ZtStringRef string,
                                              uint32_t start, int32_t count, uint32_t& r_offset);
ZT_EXPORT void ZtCharEvalOffsetOfChars(bool is_last, ZtStringRef needle, ZtStringRef string,
                                       uint32_t& r_offset);
ZT_EXPORT void ZtCharEvalOffsetOfCharsAfter(bool is_last, ZtStringRef needle, int32_t index,
                                            ZtStringRef string, uint32_t& r_offset);
ZT_EXPORT void ZtCharEvalOffsetOfCharsBefore(bool is_first, ZtStringRef needle, int32_t index,
                                             ZtStringRef string, uint32_t& r_offset);
ZT_EXPORT void ZtCharEvalContains(ZtStringRef string, ZtStringRef needle, bool& r_result);
ZT_EXPORT void ZtCharEvalBeginsWith(ZtStringRef string, ZtStringRef prefix, bool& r_result);
ZT_EXPORT void ZtCharEvalEndsWith(ZtStringRef string, ZtStringRef suffix, bool& r_result);
ZT_EXPORT bool ZtCharRepeatForEachChar(void*& x_iterator, ZtStringRef& r_element, ZtStringRef string);
ZT_EXPORT void ZtCharStoreCharRangeOf(ZtStringRef value, int32_t first, int32_t last, ZtStringRef& x_string);
ZT_EXPORT void ZtCharStoreCharOf(ZtStringRef value, int32_t index, ZtStringRef& x_string);
ZT_EXPORT void ZtCharStoreFirstCharOf(ZtStringRef value, ZtStringRef& x_string);
ZT_EXPORT void ZtCharStoreLastCharOf(ZtStringRef value, ZtStringRef& x_string);
ZT_EXPORT void ZtCharExecDeleteCharRangeOf(int32_t first, int32_t last, ZtStringRef& x_string);
ZT_EXPORT void ZtCharExecDeleteCharOf(int32_t index, ZtStringRef& x_string);
ZT_EXPORT void ZtCharExecDeleteFirstCharOf(ZtStringRef& x_string);
ZT_EXPORT void ZtCharExecDeleteLastCharOf(ZtStringRef& x_string);
ZT_EXPORT void ZtCharEvalNewlineCharacter(ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalCodeOfChar(ZtStringRef string, uint32_t& r_code);
ZT_EXPORT void ZtStringEvalCharWithCode(uint32_t code, ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalConcatenate(ZtStringRef left, ZtStringRef right, ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalConcatenateWithSpace(ZtStringRef left, ZtStringRef right, ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalIsEqualTo(ZtStringRef left, ZtStringRef right, bool& r_result);
ZT_EXPORT void ZtStringEvalIsNotEqualTo(ZtStringRef left, ZtStringRef right, bool& r_result);
ZT_EXPORT void ZtStringEvalIsLessThan(ZtStringRef left, ZtStringRef right, bool& r_result);
ZT_EXPORT void ZtStringEvalIsGreaterThan(ZtStringRef left, ZtStringRef right, bool& r_result);
ZT_EXPORT void ZtStringEvalEmpty(ZtStringRef& r_result);
ZT_EXPORT void ZtStringExecPutStringBefore(ZtStringRef value, ZtStringRef& x_target);
ZT_EXPORT void ZtStringExecPutStringAfter(ZtStringRef value, ZtStringRef& x_target);
ZT_EXPORT void ZtStringExecReplace(ZtStringRef pattern, ZtStringRef replacement, ZtStringRef& x_target);
ZT_EXPORT void ZtStringEvalLowercaseOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtStringEvalUppercaseOf(ZtStringRef string, ZtStringRef& r_result);
ZT_EXPORT void ZtTypeConvertExecSplitStringByDelimiter(ZtStringRef string, ZtStringRef delimiter,
                                                       ZtProperListRef& r_list);
ZT_EXPORT void ZtTypeConvertExecCombineListWithDelimiter(ZtProperListRef list, ZtStringRef delimiter,
                                                         ZtStringRef& r_string);

// ---- Bytes and binary data.

ZT_EXPORT void ZtByteEvalNumberOfBytesIn(ZtDataRef data, uint32_t& r_count);
ZT_EXPORT void ZtByteEvalIsAmongTheBytesOf(ZtDataRef needle, ZtDataRef data, bool is_not, bool& r_result);
ZT_EXPORT void ZtByteEvalContainsBytes(ZtDataRef data, ZtDataRef needle, bool& r_result);
ZT_EXPORT void ZtByteEvalBeginsWithBytes(ZtDataRef data, ZtDataRef needle, bool& r_result);
ZT_EXPORT void ZtByteEvalEndsWithBytes(ZtDataRef data, ZtDataRef needle, bool& r_result);
ZT_EXPORT void ZtByteEvalOffsetOfBytesInRange(ZtDataRef needle, ZtDataRef data, bool is_last, uint32_t start,
                                              int32_t count, uint32_t& r_offset);
ZT_EXPORT void ZtByteEvalOffsetOfBytes(bool is_last, ZtDataRef needle, ZtDataRef data, uint32_t& r_offset);
ZT_EXPORT void ZtByteEvalOffsetOfBytesAfter(bool is_last, ZtDataRef needle, int32_t index, ZtDataRef data,
                                            uint32_t& r_offset);
ZT_EXPORT void ZtByteEvalOffsetOfBytesBefore(bool is_first, ZtDataRef needle, int32_t index, ZtDataRef data,
                                             uint32_t& r_offset);
ZT_EXPORT void ZtByteFetchByteRangeOf(int32_t first, int32_t last, ZtDataRef data, ZtDataRef& r_result);
ZT_EXPORT void ZtByteFetchByteOf(int32_t index, ZtDataRef data, ZtDataRef& r_result);
ZT_EXPORT void ZtByteFetchFirstByteOf(ZtDataRef data, ZtDataRef& r_result);
ZT_EXPORT void ZtByteFetchLastByteOf(ZtDataRef data, ZtDataRef& r_result);
ZT_EXPORT bool ZtByteRepeatForEachByte(uint32_t& x_index, ZtDataRef& r_byte, ZtDataRef data);
ZT_EXPORT void ZtByteStoreByteRangeOf(ZtDataRef value, int32_t first, int32_t last, ZtDataRef& x_data);
ZT_EXPORT void ZtByteStoreByteOf(ZtDataRef value, int32_t index, ZtDataRef& x_data);
ZT_EXPORT void ZtByteStoreFirstByteOf(ZtDataRef value, ZtDataRef& x_data);
ZT_EXPORT void ZtByteStoreLastByteOf(ZtDataRef value, ZtDataRef& x_data);
ZT_EXPORT void ZtByteExecDeleteByteRangeOf(int32_t first, int32_t last, ZtDataRef& x_data);
ZT_EXPORT void ZtByteExecDeleteByteOf(int32_t index, ZtDataRef& x_data);
ZT_EXPORT void ZtByteExecDeleteFirstByteOf(ZtDataRef& x_data);
ZT_EXPORT void ZtByteExecDeleteLastByteOf(ZtDataRef& x_data);
ZT_EXPORT void ZtByteEvalByteWithCode(uint32_t code, ZtDataRef& r_result);
ZT_EXPORT void ZtByteEvalCodeOfByte(ZtDataRef data, uint32_t& r_code);
ZT_EXPORT void ZtDataExecRandomBytes(uint32_t count, ZtDataRef& r_result);
ZT_EXPORT void ZtBinaryEvalIsEqualTo(ZtDataRef left, ZtDataRef right, bool& r_result);
ZT_EXPORT void ZtBinaryEvalIsNotEqualTo(ZtDataRef left, ZtDataRef right, bool& r_result);
ZT_EXPORT void ZtBinaryEvalIsLessThan(ZtDataRef left, ZtDataRef right, bool& r_result);
ZT_EXPORT void ZtBinaryEvalIsGreaterThan(ZtDataRef left, ZtDataRef right, bool& r_result);
ZT_EXPORT void ZtDataEvalEmpty(ZtDataRef& r_result);
ZT_EXPORT void ZtBinaryEvalConcatenateBytes(ZtDataRef left, ZtDataRef right, ZtDataRef& r_result);
ZT_EXPORT void ZtBinaryExecPutBytesBefore(ZtDataRef value, ZtDataRef& x_target);
ZT_EXPORT void ZtBinaryExecPutBytesAfter(ZtDataRef value, ZtDataRef& x_target);
